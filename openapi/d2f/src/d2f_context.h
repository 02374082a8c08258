#pragma once

// One Open API context: its database connection, the texts it hands out and the modules loaded
// into it. Contexts live in a process-wide table under their handles.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "openapi/d2f.h"

class TD2fContext {
  public:
    // A text handed out to the caller; valid until the next one.
    char* HandOut(std::string text);

    d2fstatus Connect(const char* connect);
    d2fstatus Disconnect();
    bool IsConnected() const { return connected_; }
    // The connect string with the password masked: "user/****@database".
    const std::string& ConnectionText() const { return connection_; }

  private:
    std::string text_;
    bool connected_ = false;
    std::string connection_;
};

// Creates a context and answers its handle (never 0, never reused while the process lives).
d2fctx CreateContext();
bool DestroyContext(d2fctx ctx);
// The context of a handle, or null.
TD2fContext* FindContext(d2fctx ctx);
