#pragma once

// The interface and identifiers of the small server library the tests load by class
// identifier (test_server.cpp).

#include <string>

#include "platform/com.h"

struct ITestGreeter : IUnknown {
    virtual HRESULT Greet(const std::string& name, std::string* greeting) = 0;

  protected:
    ~ITestGreeter() = default;
};

inline constexpr IID IID_ITestGreeter = GuidLiteral("{2CC7535B-60AB-4C9B-B69B-8B3F12203524}");
inline constexpr CLSID CLSID_TestGreeter = GuidLiteral("{71DBDC81-6421-46DE-A8A9-83C7A2F28AA8}");
inline constexpr GUID CATID_TestServers = GuidLiteral("{71515E1A-6E70-487E-B151-0BDA063B5D69}");
inline constexpr const char* kTestGreeterDescription = "Quillet Test Greeter";
inline constexpr const char* kTestServersCategory = "Quillet Test Servers";
