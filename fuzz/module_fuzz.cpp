// Module files: whatever loads is written back byte for byte when unchanged, and a changed
// module saves to a file that loads again with the change.

#include <map>

#include "fuzz_support.h"
#include "openapi/module_context.h"

namespace {

// Files in memory, so that a run touches no disk.
class TMemoryFiles final : public IModuleFileSystem {
  public:
    // An unknown path gives FileNotFound with an error text; a file larger than maxSize gives
    // FileTooLarge and leaves bytes untouched.
    TStatus Read(const std::string& path, size_t maxSize, std::string* bytes,
                 std::unique_ptr<IModuleFileHold>*, std::string* error) override {
        auto it = files.find(path);
        if (it == files.end()) {
            *error = "no file " + path;
            return TStatus::FileNotFound;
        }
        if (it->second.size() > maxSize)
            return TStatus::FileTooLarge;
        *bytes = it->second;
        return TStatus::Success;
    }
    // Replaces the whole entry in one step and always reports success.
    TStatus WriteAtomic(const std::string& path, std::string_view bytes, IModuleFileHold*,
                        std::string*) override {
        files[path] = std::string(bytes);
        return TStatus::Success;
    }

    std::map<std::string, std::string> files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryFiles fs;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The loaded module lives in the map only, under a fixed name.
    fs.files["in.fmb"] = input;
    TContext ctx(&fs);
    THandle module = 0;
    if (ctx.LoadModule("in.fmb", &module) != TStatus::Success)
        return 0;
    FUZZ_CHECK(ctx.SaveModule(module, "same.fmb") == TStatus::Success);
    // An unchanged module must save to exactly the input bytes.
    FUZZ_CHECK(fs.files["same.fmb"] == input);

    // Static, so the property is looked up once and then reused by later inputs.
    static const TPropId kComment = *FindProperty("Comments");
    // Mixes markup characters, quotes, a tab and a newline, and appends the input size so that the
    // value differs between inputs of different lengths.
    const std::string value = "fuzz <&> \"'\t\n" + std::to_string(size);
    if (ctx.SetText(module, kComment, value) != TStatus::Success)
        return 0;
    FUZZ_CHECK(ctx.SaveModule(module, "changed.fmb") == TStatus::Success);
    // A second context on the same files, so that the reload shares only the saved bytes with the
    // first context.
    TContext again(&fs);
    THandle reloaded = 0;
    FUZZ_CHECK(again.LoadModule("changed.fmb", &reloaded) == TStatus::Success);
    std::string read;
    FUZZ_CHECK(again.GetText(reloaded, kComment, &read) == TStatus::Success);
    FUZZ_CHECK(read == value);
    FUZZ_CHECK(again.SaveModule(reloaded, "resaved.fmb") == TStatus::Success);
    // Saving the reloaded module must reproduce the changed file exactly, which makes that save a
    // fixed point.
    FUZZ_CHECK(fs.files["resaved.fmb"] == fs.files["changed.fmb"]);
    return 0;
}
