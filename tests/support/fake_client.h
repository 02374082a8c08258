#pragma once

// Puts a client on the fake Forms adapter in place as the program-wide client for the life of
// the object, and restores the previous one afterwards.

#include <memory>

#include "client/qlt_open_api.h"
#include "fake_forms.h"

class TScopedFakeClient {
  public:
    TScopedFakeClient() : world(std::make_shared<TFakeForms>()) {
        previous_ = SetQltOpenApiForTesting(std::make_unique<TQltOpenApi>(world->CreateApi()));
    }
    ~TScopedFakeClient() { SetQltOpenApiForTesting(std::move(previous_)); }
    TScopedFakeClient(const TScopedFakeClient&) = delete;
    TScopedFakeClient& operator=(const TScopedFakeClient&) = delete;

    std::shared_ptr<TFakeForms> world;

  private:
    std::unique_ptr<TQltOpenApi> previous_;
};
