#pragma once
// A program run as a child process with its output in files, that can be killed at any moment
// and is always reaped: a test that stops early leaves no process behind.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class ChildProcess {
public:
    // Starts `args` (the program first) with stdout and stderr going to these files;
    // `inChild` runs in the child just before the program starts (limits, descriptors, the
    // working folder).
    ChildProcess(const std::vector<std::string>& args, const std::string& out,
                 const std::string& err, const std::function<void()>& inChild = {}) {
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) {
                _exit(126);
            }
            if (inChild) {
                inChild();
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            Reap(true);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    void Kill(int sig) {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, sig);
        }
    }
    // Waits until the child ends, at most `timeout`; false (the child still runs) on timeout.
    bool Wait(std::chrono::milliseconds timeout) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (!Reap(false)) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Whether it was ended by this signal, or exited with this code.
    bool KilledBy(int sig) const {
        return reaped_ && WIFSIGNALED(status_) && WTERMSIG(status_) == sig;
    }
    bool ExitedWith(int code) const {
        return reaped_ && WIFEXITED(status_) && WEXITSTATUS(status_) == code;
    }
    int RawStatus() const { return status_; }

private:
    bool Reap(bool block) {
        if (reaped_) {
            return true;
        }
        pid_t r = waitpid(pid_, &status_, block ? 0 : WNOHANG);
        reaped_ = r == pid_;
        return reaped_;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};
