#include "WorkerPool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "SimGame.h"

namespace {

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    // Bytes of a result read so far.
    GameResult pending;
    size_t have = 0;
};

}  // namespace

void WorkerPool::Work(const SimSettings& settings, int worker, int fd) {
    int code = 0;
    for (int64_t i = worker; i < settings.games; i += settings.jobs) {
        GameResult r;
        {
            SimGame game(settings, i);
            r = game.Play();
        }
        if (!WriteAll(fd, &r, sizeof r)) {
            code = 1;
            break;
        }
    }
    close(fd);
    // The parent's buffers and exit handlers are not the worker's to run.
    _exit(code);
}

bool WorkerPool::Run(const SimSettings& settings, std::vector<GameResult>& out,
                     std::string& error) {
    out.assign(static_cast<size_t>(settings.games), GameResult{});
    std::vector<bool> got(static_cast<size_t>(settings.games), false);
    std::vector<Worker> workers(static_cast<size_t>(settings.jobs));
    std::fflush(stdout);
    std::fflush(stderr);
    for (int w = 0; w < settings.jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            error = std::string("cannot make a pipe: ") + std::strerror(errno);
            return false;
        }
        pid_t pid = fork();
        if (pid < 0) {
            error = std::string("cannot start a worker: ") + std::strerror(errno);
            return false;
        }
        if (pid == 0) {
            close(fds[0]);
            // Earlier workers' pipes belong to the parent only.
            for (int v = 0; v < w; ++v) {
                close(workers[static_cast<size_t>(v)].fd);
            }
            Work(settings, w, fds[1]);
        }
        close(fds[1]);
        workers[static_cast<size_t>(w)].pid = pid;
        workers[static_cast<size_t>(w)].fd = fds[0];
    }
    size_t open = workers.size();
    bool ok = true;
    while (open > 0) {
        std::vector<pollfd> polls;
        for (const Worker& w : workers) {
            polls.push_back({w.fd, POLLIN, 0});
        }
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = std::string("cannot wait for the workers: ") + std::strerror(errno);
            ok = false;
            break;
        }
        for (size_t i = 0; i < workers.size(); ++i) {
            Worker& w = workers[i];
            if (w.fd < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            ssize_t n = read(w.fd, reinterpret_cast<char*>(&w.pending) + w.have,
                             sizeof(GameResult) - w.have);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                close(w.fd);
                w.fd = -1;
                --open;
                continue;
            }
            w.have += static_cast<size_t>(n);
            if (w.have == sizeof(GameResult)) {
                w.have = 0;
                int64_t index = w.pending.index;
                if (index >= 0 && index < settings.games) {
                    out[static_cast<size_t>(index)] = w.pending;
                    got[static_cast<size_t>(index)] = true;
                }
            }
        }
    }
    for (Worker& w : workers) {
        if (w.fd >= 0) {
            close(w.fd);
        }
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (ok && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            error =
                "a worker failed (" +
                std::string(WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                : "exit " + std::to_string(WEXITSTATUS(status))) +
                ")";
            ok = false;
        }
    }
    for (size_t i = 0; ok && i < got.size(); ++i) {
        if (!got[i]) {
            error = "game " + std::to_string(i) + " was not played";
            ok = false;
        }
    }
    return ok;
}
