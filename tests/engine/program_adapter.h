#pragma once

// The program-wide client on the qltf10 adapter, as qlt has it: the adapter registered with
// qltregsvr into a temporary registry ($QUILLET_HOME), selected, and the client created; all
// undone at the end. One for a whole test suite.

#include <gtest/gtest.h>

#include "adapter/adapter_fixture.h"
#include "client/qlt_open_api.h"
#include "temp_dir.h"

class TProgramAdapter {
  public:
    TProgramAdapter() : homeEnv_("QUILLET_HOME", home_.Path().string()) {
        EXPECT_EQ(RunRegsvr("", QLT_QLTF10), 0);
        SetSelectedAdapter("{CE37E8AB-B185-4569-9395-663747E1DB6D}");
        CreateQltOpenApi();
        EXPECT_TRUE(QltOpenApi().HasAdapter());
    }
    ~TProgramAdapter() {
        DestroyQltOpenApi();
        SetSelectedAdapter("");
    }
    TProgramAdapter(const TProgramAdapter&) = delete;
    TProgramAdapter& operator=(const TProgramAdapter&) = delete;

  private:
    TTempDir home_;
    TScopedEnv homeEnv_;
};
