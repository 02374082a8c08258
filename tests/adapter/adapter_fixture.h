#pragma once

// An adapter as the program meets it: registered with qltregsvr into a temporary registry
// ($QUILLET_HOME), created by class identifier and initialised; finalised at the end. The
// qltf10 adapter unless another build is given.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/com_server.h"
#include "support/temp_dir.h"
#include "typelib/qlt_interfaces.h"

inline constexpr CLSID CLSID_QltOpenApi10 = GuidLiteral("{CE37E8AB-B185-4569-9395-663747E1DB6D}");

// One adapter build: its library and the class identifier of its API class.
struct TBuildUnderTest {
    const char* name;
    const char* library;
    CLSID api;
};

inline const TBuildUnderTest kQltf10Build = {"qltf10", QLT_QLTF10, CLSID_QltOpenApi10};

// Runs qltregsvr (with "/u " in `option` to unregister) on `library`; answers its exit code.
inline int RunRegsvr(const std::string& option, const std::string& library) {
    const std::string command =
        "'" QLT_QLTREGSVR "' " + option + "'" + library + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TAdapter {
  public:
    explicit TAdapter(const TBuildUnderTest& build = kQltf10Build)
        : home_("QUILLET_HOME", dir_.Path().string()) {
        EXPECT_EQ(RunRegsvr("", build.library), 0);
        std::string error;
        EXPECT_EQ(CreateInstance(build.api, IID_IQltOpenApi, reinterpret_cast<void**>(api_.Put()),
                                 &error),
                  S_OK)
            << error;
        if (api_) {
            EXPECT_EQ(api_->Initialize(), S_OK) << TakeErrorMessage();
        }
    }
    ~TAdapter() {
        if (api_)
            api_->Finalize();
    }
    TAdapter(const TAdapter&) = delete;
    TAdapter& operator=(const TAdapter&) = delete;

    IQltOpenApi* operator->() const { return api_.Get(); }
    const TTempDir& Dir() const { return dir_; }

  private:
    TTempDir dir_;
    TScopedEnv home_;
    TComPtr<IQltOpenApi> api_;
};
