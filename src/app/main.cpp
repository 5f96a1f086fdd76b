// merrow: the game. Parses the command line and hands over to the run.

#include <cstdio>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    // A bad command line ends with code 2 and writes to stderr. Help and version write to stdout
    // and return 0 before the platform setup is made; help wins when both are given.
    if (!app::ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "merrow: %s\n%s", error.c_str(), app::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(app::Usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("merrow %s\n", build::kVersion);
        return 0;
    }
    // `options` is moved from here.
    app::App app(std::move(options), app::MakePlatformSetup());
    return app.Run();
}
