// The whole browser killed at once, as a phone's system or a power cut ends it: no unload, and
// nothing the browser still holds in memory reaches the disk.
export async function killBrowser(phone) {
    const proc = phone.browser.process();
    if (!proc) {
        throw new Error('this browser was not started by the test, so it cannot be killed');
    }
    const exited = new Promise((resolve) => proc.once('exit', resolve));
    // The browser leads a process group of its own: its renderer, GPU and storage processes go
    // with it.
    process.kill(-proc.pid, 'SIGKILL');
    await exited;
}
