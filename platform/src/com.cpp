/*
 * Holds a per-thread error message that SetErrorMessage stores and TakeErrorMessage returns and
 * clears.
 */
#include "platform/com.h"

namespace {
thread_local std::string tErrorMessage;
}

HRESULT SetErrorMessage(const std::string& message) {
    tErrorMessage = message;
    return DISP_E_EXCEPTION;
}

std::string TakeErrorMessage() {
    return std::exchange(tErrorMessage, std::string());
}
