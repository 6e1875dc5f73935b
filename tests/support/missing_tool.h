// A case that needs a tool of the machine (the C compiler with -m32 or -m64,
// a mingw-w64 cross compiler) and does not find it. On a developer's machine
// it skips with the reason; in CI (the environment variable CI set, as
// CI=true) it fails, because scripts/install-deps installs every tool the
// suite uses there and a case that never runs guards nothing.
#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

inline bool RunningInCi()
{
    const char *ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// Ends the case: a failure under CI, a skip elsewhere. `why` is streamed,
// e.g. ZORV_MISSING_TOOL(compiler << " is not installed").
#define ZORV_MISSING_TOOL(why)                                                                  \
    do {                                                                                        \
        if (RunningInCi())                                                                      \
            GTEST_FAIL() << why << " (CI is set: scripts/install-deps installs what is missing)"; \
        else                                                                                    \
            GTEST_SKIP() << why << " (skipped outside CI; run scripts/install-deps)";            \
    } while (0)
