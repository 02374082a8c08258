#pragma once

// Implementation helpers for the objects of a server library: a reference-counted base that
// answers QueryInterface for the interfaces it lists, a class factory, and the lookup that a
// library's DllGetClassObject delegates to.

#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <span>

#include "platform/com_server.h"

// Implements IUnknown for `Interface`. QueryInterface answers IID_IUnknown and each of `kIids`
// (list the IIDs of Interface and of its bases) with this object; a derived class overrides
// QueryOther for further interfaces. A new object holds one reference, owned by its creator
// (take it with TComPtr<...>::Attach). With `locks`, the object counts as live for the
// library's DllCanUnloadNow as long as it exists.
template <class Interface, const IID&... kIids>
class TComObject : public Interface {
  public:
    explicit TComObject(TServerLocks* locks = nullptr) : locks_(locks) {
        if (locks_)
            locks_->Add();
    }
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;
    virtual ~TComObject() {
        if (locks_)
            locks_->Remove();
    }

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || ((iid == kIids) || ...)) {
            *object = static_cast<Interface*>(this);
        } else {
            *object = QueryOther(iid);
        }
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t Release() override {
        const uint32_t left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

  protected:
    TServerLocks* Locks() const { return locks_; }
    // Another interface this object implements, as a pointer of that interface type, or null.
    virtual void* QueryOther(const IID& /*iid*/) { return nullptr; }

  private:
    std::atomic<uint32_t> count_{1};
    TServerLocks* locks_;
};

// A class factory that makes objects with `create`, which answers a new object holding one
// reference (or throws). Aggregation is not supported.
class TClassFactory : public TComObject<IClassFactory, IID_IClassFactory> {
  public:
    using TCreate = std::function<IUnknown*()>;
    TClassFactory(TCreate create, TServerLocks* locks)
        : TComObject(locks), create_(std::move(create)) {}

    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IUnknown* created = nullptr;
        try {
            created = create_();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::exception& e) {
            return SetErrorMessage(e.what());
        } catch (...) {
            return SetErrorMessage("Unknown exception while creating an object");
        }
        if (!created)
            return E_OUTOFMEMORY;
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(bool lock) override {
        if (Locks())
            lock ? Locks()->Add() : Locks()->Remove();
        return S_OK;
    }

  private:
    TCreate create_;
};

// One class that a server library offers: its identifier and how to make an object of it.
struct TClassEntry {
    CLSID clsid;
    IUnknown* (*create)(TServerLocks* locks);
};

// What a library's DllGetClassObject answers: a factory for the listed class, or
// CLASS_E_CLASSNOTAVAILABLE when the library does not offer the class.
inline HRESULT ServeClassObject(std::span<const TClassEntry> classes, TServerLocks* locks,
                                const CLSID& clsid, const IID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const TClassEntry& entry : classes) {
        if (entry.clsid != clsid)
            continue;
        auto* factory = new (std::nothrow)
            TClassFactory([create = entry.create, locks] { return create(locks); }, locks);
        if (!factory)
            return E_OUTOFMEMORY;
        const HRESULT hr = factory->QueryInterface(iid, object);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
