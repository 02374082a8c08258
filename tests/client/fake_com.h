/*
 * Reference-counted base shared by the test fakes. QueryInterface answers IUnknown and the one
 * interface id given at construction, adding a reference for the caller. Counts start at zero, and
 * the last Release deletes the object, so fakes must be created with new.
 */
#pragma once

// A minimal reference-counted base for the fakes of the client tests.

#include <atomic>

#include "platform/com.h"

template <class TInterface>
class TFakeCom : public TInterface {
  public:
    TFakeCom(const IID& iid) : iid_(iid) {}
    virtual ~TFakeCom() = default;

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown && iid != iid_) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        this->AddRef();
        *object = static_cast<TInterface*>(this);
        return S_OK;
    }
    uint32_t AddRef() override { return ++refs_; }
    uint32_t Release() override {
        const uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

  private:
    IID iid_;
    std::atomic<uint32_t> refs_{0};
};
