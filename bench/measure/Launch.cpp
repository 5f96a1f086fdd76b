// measure_launch: starts a program and reports, as one JSON line, when it was started (the
// monotonic clock read in the child just before exec, so that a program's own "first frame
// presented" time can be set against it), how long it ran, the CPU time it used and its peak
// resident memory. With --sample FROM TO it also reads the process's and its main thread's CPU
// time at FROM and TO seconds after the start and then asks it to end (SIGTERM), for the CPU
// share of an idle stretch without the start-up in it.
//
//   measure_launch [--sample FROM TO] -- PROGRAM ARGS...

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

int64_t MonotonicNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// User plus system time in clock ticks, from a /proc stat file (fields 14 and 15).
int64_t CpuTicks(const std::string& statPath) {
    std::ifstream in(statPath);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    int64_t utime = 0, stime = 0;
    // The words after the name start at field 3 (the state).
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) {
            utime = std::atoll(f.c_str());
        } else if (i == 15) {
            stime = std::atoll(f.c_str());
        }
    }
    return utime + stime;
}

void SleepUntil(int64_t monotonicNs) {
    timespec ts{static_cast<time_t>(monotonicNs / 1000000000LL),
                static_cast<long>(monotonicNs % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

double Millis(int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    double sampleFrom = -1, sampleTo = -1;
    int first = 1;
    for (; first < argc; ++first) {
        std::string a = argv[first];
        if (a == "--") {
            ++first;
            break;
        }
        if (a == "--sample" && first + 2 < argc) {
            sampleFrom = std::atof(argv[first + 1]);
            sampleTo = std::atof(argv[first + 2]);
            first += 2;
        } else {
            std::fprintf(stderr, "usage: measure_launch [--sample FROM TO] -- PROGRAM ARGS...\n");
            return 2;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "measure_launch: no program given\n");
        return 2;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return 1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int64_t start = MonotonicNanos();
        if (write(fds[1], &start, sizeof start) != sizeof start) {
            _exit(126);
        }
        execvp(argv[first], argv + first);
        _exit(127);
    }
    close(fds[1]);
    int64_t start = 0;
    if (pid < 0 || read(fds[0], &start, sizeof start) != sizeof start) {
        std::fprintf(stderr, "measure_launch: cannot start %s\n", argv[first]);
        return 1;
    }
    close(fds[0]);
    double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    double sampleWall = 0, sampleProcessCpu = 0, sampleMainCpu = 0;
    if (sampleFrom >= 0 && sampleTo > sampleFrom) {
        std::string proc = "/proc/" + std::to_string(pid) + "/stat";
        std::string main =
            "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat";
        SleepUntil(start + static_cast<int64_t>(sampleFrom * 1e9));
        int64_t t0 = MonotonicNanos();
        int64_t p0 = CpuTicks(proc), m0 = CpuTicks(main);
        SleepUntil(start + static_cast<int64_t>(sampleTo * 1e9));
        int64_t t1 = MonotonicNanos();
        int64_t p1 = CpuTicks(proc), m1 = CpuTicks(main);
        sampleWall = Millis(t1 - t0);
        sampleProcessCpu = static_cast<double>(p1 - p0) / hz * 1000;
        sampleMainCpu = static_cast<double>(m1 - m0) / hz * 1000;
        kill(pid, SIGTERM);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    int64_t end = MonotonicNanos();
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf(
        "{\"execMonotonicNs\":%lld,\"wallMs\":%.3f,\"exitCode\":%d,\"userCpuMs\":%.3f,"
        "\"sysCpuMs\":%.3f,\"maxRssKiB\":%ld,\"sampleWallMs\":%.3f,\"sampleProcessCpuMs\":%.3f,"
        "\"sampleMainThreadCpuMs\":%.3f}\n",
        static_cast<long long>(start), Millis(end - start), code,
        static_cast<double>(usage.ru_utime.tv_sec) * 1000 + usage.ru_utime.tv_usec / 1000.0,
        static_cast<double>(usage.ru_stime.tv_sec) * 1000 + usage.ru_stime.tv_usec / 1000.0,
        usage.ru_maxrss, sampleWall, sampleProcessCpu, sampleMainCpu);
    return code == 0 ? 0 : 3;
}
