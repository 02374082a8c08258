#pragma once

// Every adapter method runs its body through Guarded: an exception becomes a failing result
// that carries its message (the automation error convention), never a crash in the caller.

#include <exception>
#include <new>

#include "platform/com.h"

template <class Body>
HRESULT Guarded(Body&& body) noexcept {
    try {
        body();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return SetErrorMessage("Out of memory");
    } catch (const std::exception& e) {
        return SetErrorMessage(e.what());
    } catch (...) {
        return SetErrorMessage("Unknown exception in the adapter");
    }
}
