/*
 * Tests TQltObjectList and the object helpers with fake wrappers whose GetNext builds a new
 * wrapper on every call. Two pointers can therefore stand for the same object, and the list must
 * treat them as one entry. Only the handle, type and name calls are implemented. A handle of -1
 * makes those calls fail with a pending message, which lets the tests check that the helpers take
 * such messages away and answer defaults.
 */
#include "client/object_list.h"

#include <gtest/gtest.h>

#include "client/qlt_open_api.h"
#include "fake_com.h"

namespace {

// An object wrapper that knows only its handle, type and name; every call returns a new one.
class TFakeObject : public TFakeCom<IQltObject> {
  public:
    TFakeObject(int32_t data, int32_t type, std::string name)
        : TFakeCom(IID_IQltObject), data_(data), type_(type), name_(std::move(name)) {}

    // An object with the handle -1 fails every call with a message, as a wrapper whose module
    // has gone.
    HRESULT QueryType(int32_t* type) override { return *type = type_, Outcome(); }
    HRESULT GetName(std::string* name) override { return *name = name_, Outcome(); }
    HRESULT GetData(int32_t* handle) override { return *handle = data_, Outcome(); }
    // Builds a wrapper with handle + 1 and name + "_NEXT", then adds the caller's reference. It
    // never fails, even for handle -1.
    HRESULT GetNext(IQltObject** next) override {
        *next = new TFakeObject(data_ + 1, type_, name_ + "_NEXT");
        (*next)->AddRef();
        return S_OK;
    }

    // The list and helpers under test must manage with only handle, type and name; any other call
    // answers E_NOTIMPL.
    HRESULT GetBoolProp(int32_t, VARIANT_BOOL*, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetNumProp(int32_t, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetTextProp(int32_t, std::string*, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetObjProp(int32_t, IQltObject**, int32_t*) override { return E_NOTIMPL; }
    HRESULT SetBoolProp(int32_t, VARIANT_BOOL, int32_t*) override { return E_NOTIMPL; }
    HRESULT SetNumProp(int32_t, int32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT SetTextProp(int32_t, const std::string&, int32_t*) override { return E_NOTIMPL; }
    HRESULT SetObjProp(int32_t, IQltObject*, int32_t*) override { return E_NOTIMPL; }
    HRESULT HasProp(int32_t, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT GetOwner(IQltObject**) override { return E_NOTIMPL; }
    HRESULT Delete(int32_t*) override { return E_NOTIMPL; }
    HRESULT Duplicate(IQltObject*, const std::string&, IQltObject**, int32_t*) override {
        return E_NOTIMPL;
    }
    HRESULT Replicate(IQltObject*, const std::string&, IQltObject**, int32_t*) override {
        return E_NOTIMPL;
    }
    HRESULT SubClass(IQltObject*, VARIANT_BOOL, int32_t*) override { return E_NOTIMPL; }
    HRESULT CreateObject(int32_t, const std::string&, IQltObject**, int32_t*) override {
        return E_NOTIMPL;
    }
    HRESULT AttachLibrary(const std::string&, IQltFileObject**, int32_t*) override {
        return E_NOTIMPL;
    }
    HRESULT FindObjByPos(int32_t, IQltObject**, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetFirstOlt(IQltObject**) override { return E_NOTIMPL; }
    HRESULT FindObject(int32_t, const std::string&, IQltObject**, int32_t*) override {
        return E_NOTIMPL;
    }
    HRESULT GetOgcRealObj(IQltObject**) override { return E_NOTIMPL; }
    HRESULT CanSubClass(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsObjectType(QltObjectType, VARIANT_BOOL*) override { return E_NOTIMPL; }

  private:
    // The message is stored and the failure code returned, as a wrapper whose module has gone
    // would do.
    HRESULT Outcome() const { return data_ == -1 ? SetErrorMessage("module closed") : S_OK; }

    int32_t data_;
    int32_t type_;
    std::string name_;
};

// Every object in these tests is held through a TComPtr from here.
TComPtr<IQltObject> MakeObject(int32_t data, int32_t type, const std::string& name) {
    return TComPtr<IQltObject>(new TFakeObject(data, type, name));
}

// The fake's GetNext has already added the reference written through Put.
TComPtr<IQltObject> Next(IQltObject* obj) {
    TComPtr<IQltObject> next;
    obj->GetNext(next.Put());
    return next;
}

}  // namespace

TEST(QltObjectList, SameFormsObjectThroughTwoReferencesIsOneEntry) {
    const auto first = MakeObject(10, 2, "ORDERS");
    const auto a = Next(first.Get());
    const auto b = Next(first.Get());
    // Two calls on the same object give two different wrappers, both with handle 11.
    ASSERT_NE(a.Get(), b.Get());

    TQltObjectList list;
    EXPECT_EQ(list.AddUnique(first.Get()), 0);
    EXPECT_EQ(list.AddUnique(a.Get()), 1);
    // b has the same handle as a, so it maps to a's entry 1 instead of adding a new one.
    EXPECT_EQ(list.AddUnique(b.Get()), 1);
    EXPECT_EQ(list.AddUnique(first.Get()), 0);
    EXPECT_EQ(list.Count(), 2);
    // 11 is first's handle 10 plus the one GetNext adds.
    EXPECT_EQ(ObjectData(list[1]), 11);
}

TEST(QltObjectList, ObjectTypeAndNameUsesTheClientsTypeNames) {
    // No adapter: the built-in catalogue names type 2 "Block".
    EXPECT_EQ(ObjectTypeAndName(MakeObject(1, 2, "ORDERS").Get()), "Block ORDERS");
    // Type 9 has no catalogue name, so only the space and the name remain.
    EXPECT_EQ(ObjectTypeAndName(MakeObject(1, 9, "X").Get()), " X");
}

// The helpers answer their defaults for a failing object and leave no message behind for a
// later call to report as its own.
TEST(QltObjectList, FailingObjectLeavesNoMessageBehind) {
    // Handle -1 makes QueryType, GetName and GetData each fail with "module closed".
    const auto broken = MakeObject(-1, 2, "GONE");
    TQltObjectList list;
    // The results are ignored; only the message left pending afterwards matters.
    list.AddUnique(broken.Get());
    ObjectTypeAndName(broken.Get());
    EXPECT_EQ(ObjectName(broken.Get()), "");
    // Empty only if every helper above took the message its failing call set.
    EXPECT_EQ(TakeErrorMessage(), "");
}
