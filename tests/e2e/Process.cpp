/*
 * Starts programs with posix_spawn and collects their exit codes with a polled waitpid, in two
 * styles. RunTool runs a program to its end and gathers both output streams through pipes, while
 * Child leaves one running with its output in files. Both lay out arguments and environment in
 * local arrays that must live until the spawn call returns. Both then depend on WaitFor, where an
 * empty result means the program has not ended yet. Child stores the status it reaps, because a
 * process can be reaped only once, and answers later questions from that.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// Our environment with `extra` laid over it, as the NULL-ended array posix_spawn takes.
class Environment {
public:
    // An inherited entry is dropped when `extra` sets the same name, compared up to the '='. With
    // "HOME=/tmp/x" in `extra`, an inherited "HOME=/root" is left out, so the program finds one
    // HOME.
    explicit Environment(const std::vector<std::string>& extra) {
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const std::string& x : extra) {
                replaced = replaced || x.substr(0, x.find('=')) == name;
            }
            if (!replaced) {
                entries_.push_back(entry);
            }
        }
        entries_.insert(entries_.end(), extra.begin(), extra.end());
        // Pointers are taken only once `entries_` is complete: a growing vector moves its strings,
        // and short strings hold their characters inside themselves, so earlier pointers would
        // dangle.
        for (std::string& e : entries_) {
            pointers_.push_back(e.data());
        }
        pointers_.push_back(nullptr);
    }
    char** Get() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

// The result points into the strings of `argv`, which must outlive it and stay unchanged; callers
// therefore make a copy of their const list first.
std::vector<char*> Arguments(std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (std::string& a : argv) {
        out.push_back(a.data());
    }
    out.push_back(nullptr);
    return out;
}

// Folds both endings into one number, as shells do: exit(3) gives 3, death by SIGKILL (9) gives
// 137.
std::optional<int> DecodeStatus(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return std::nullopt;
}

// Waits for `pid` at most `timeout`, polling, since waitpid has no time limit of its own.
std::optional<int> WaitFor(pid_t pid, Millis timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return DecodeStatus(status);
        }
        // waitpid fails when there is no such child to reap, for example. That counts as ended,
        // with -1, so that callers do not go on waiting for it or kill it.
        if (r < 0) {
            return -1;
        }
        // Checked after waitpid, so even a timeout of 0 gets one look at the process, without a
        // sleep. Running depends on this.
        if (std::chrono::steady_clock::now() >= end) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(Millis(5));
    }
}

}  // namespace

std::string FindProgram(const std::string& name) {
    auto executable = [](const std::string& p) {
        struct stat st {};
        // access alone would accept a directory, where X_OK means that it may be searched.
        return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) {
        return executable(name) ? name : "";
    }
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH element stands for the current directory, so "" and "tool" give "./tool".
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (executable(candidate)) {
            return candidate;
        }
    }
    return "";
}

ToolResult RunTool(const std::vector<std::string>& argvIn, const std::vector<std::string>& env,
                   Millis timeout) {
    ToolResult result;
    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the program; the dup2 copies at 1 and 2 do
    // not inherit the flag and stay open.
    if (pipe2(out, O_CLOEXEC) != 0) {
        return result;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> argv = argvIn;
    std::vector<char*> args = Arguments(argv);
    Environment environment(env);
    pid_t pid = -1;
    // There is no PATH search here, so argv[0] must be present and be a usable path, such as
    // FindProgram returns. The error comes back as the return value, not in errno.
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environment.Get());
    posix_spawn_file_actions_destroy(&actions);
    // Our copies of the write ends must go before reading: while one is open, read never reports
    // the end and the loop would last until the deadline.
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(out[0]);
        close(err[0]);
        result.err = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return result;
    }
    // One deadline covers both the reading and the wait for the exit.
    auto end = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        auto left = std::chrono::duration_cast<Millis>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A pipe closed with no data left may report only POLLHUP; the read then returns 0 and
            // retires it. poll skips entries whose descriptor is -1.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buf[65536];
                ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    sinks[i]->append(buf, static_cast<size_t>(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    for (pollfd& f : fds) {
        if (f.fd >= 0) {
            close(f.fd);
        }
    }
    auto left = std::chrono::duration_cast<Millis>(end - std::chrono::steady_clock::now());
    // Past the deadline `left` is negative and becomes 0, which still picks up the code of a
    // program that has just ended.
    std::optional<int> code = WaitFor(pid, std::max(left, Millis(0)));
    if (!code) {
        kill(pid, SIGKILL);
        // Reaps the killed program so that no zombie stays. exitCode remains -1, and the output
        // read so far is kept.
        WaitFor(pid, Millis(2000));
        result.err += "\n(stopped after " + std::to_string(timeout.count()) + " ms)";
        return result;
    }
    result.exitCode = *code;
    return result;
}

bool Child::Start(const std::vector<std::string>& argvIn, const std::vector<std::string>& env,
                  const std::string& outPath, const std::string& errPath, std::string& error,
                  int passFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* out = outPath.empty() ? "/dev/null" : outPath.c_str();
    const char* err = errPath.empty() ? "/dev/null" : errPath.c_str();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (passFd >= 0) {
        // The copy at 3 is free of close-on-exec, so it survives into the program even when
        // `passFd` itself has the flag.
        posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    }
    std::vector<std::string> argv = argvIn;
    std::vector<char*> args = Arguments(argv);
    Environment environment(env);
    int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environment.Get());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // After a failed spawn the pid is unspecified; -1 tells the other methods that there is
        // nothing to wait for or signal.
        pid_ = -1;
        error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    // Forgets the status of an earlier program, so that Running and Wait look at the new one.
    status_.reset();
    return true;
}

// Looking also reaps: if the program has just ended, its code is stored here for a later Wait.
bool Child::Running() {
    if (pid_ < 0 || status_) {
        return false;
    }
    status_ = WaitFor(pid_, Millis(0));
    return !status_;
}

std::optional<int> Child::Wait(Millis timeout) {
    if (pid_ < 0) {
        return std::nullopt;
    }
    // A reaped pid may be given to another process, so it is not waited for again.
    if (!status_) {
        status_ = WaitFor(pid_, timeout);
    }
    return status_;
}

void Child::Stop() {
    // This guards the kill as well: a pid of -1 would signal every process we may signal, and a
    // reaped one could belong to a stranger.
    if (!Running()) {
        return;
    }
    kill(pid_, SIGTERM);
    if (!Wait(Millis(3000))) {
        kill(pid_, SIGKILL);
        Wait(Millis(3000));
    }
}

}  // namespace e2e
