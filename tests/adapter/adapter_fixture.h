#pragma once

// The qltf10 adapter as the program meets it: registered with qltregsvr into a temporary
// registry ($QUILLET_HOME), created by class identifier and initialised; finalised at the end.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/com_server.h"
#include "support/temp_dir.h"
#include "typelib/qlt_interfaces.h"

inline constexpr CLSID CLSID_QltOpenApi10 = GuidLiteral("{CE37E8AB-B185-4569-9395-663747E1DB6D}");

// Runs qltregsvr (with "/u " in `option` to unregister) on `library`; answers its exit code.
inline int RunRegsvr(const std::string& option, const std::string& library) {
    const std::string command =
        "'" QLT_QLTREGSVR "' " + option + "'" + library + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TAdapter {
  public:
    TAdapter() : home_("QUILLET_HOME", dir_.Path().string()) {
        EXPECT_EQ(RunRegsvr("", QLT_QLTF10), 0);
        std::string error;
        EXPECT_EQ(CreateInstance(CLSID_QltOpenApi10, IID_IQltOpenApi,
                                 reinterpret_cast<void**>(api_.Put()), &error),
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
