#include "d2f_context.h"

#include <map>

namespace {

struct TContextTable {
    std::mutex lock;
    std::map<d2fctx, std::unique_ptr<TD2fContext>> contexts;
    d2fctx last = 0;
};

TContextTable& Table() {
    static TContextTable table;
    return table;
}

}  // namespace

char* TD2fContext::HandOut(std::string text) {
    text_ = std::move(text);
    return text_.data();
}

d2fstatus TD2fContext::Connect(const char* connect) {
    if (!connect)
        return D2FS_BAD_ARGUMENT;
    // Until a real database stands behind the context, a well-formed connect string connects.
    const std::string text = connect;
    const size_t slash = text.find('/');
    const size_t at = text.find('@', slash == std::string::npos ? 0 : slash);
    if (slash == std::string::npos || at == std::string::npos || slash == 0 || at == slash + 1 ||
        at + 1 == text.size())
        return D2FS_BAD_DATABASE_CONTEXT;
    connected_ = true;
    connection_ = text.substr(0, slash) + "/****" + text.substr(at);
    return D2FS_SUCCESS;
}

d2fstatus TD2fContext::Disconnect() {
    if (!connected_)
        return D2FS_NOT_CONNECTED;
    connected_ = false;
    connection_.clear();
    return D2FS_SUCCESS;
}

d2fctx CreateContext() {
    TContextTable& table = Table();
    std::lock_guard guard(table.lock);
    const d2fctx handle = ++table.last;
    table.contexts.emplace(handle, std::make_unique<TD2fContext>());
    return handle;
}

bool DestroyContext(d2fctx ctx) {
    TContextTable& table = Table();
    std::lock_guard guard(table.lock);
    return table.contexts.erase(ctx) > 0;
}

TD2fContext* FindContext(d2fctx ctx) {
    TContextTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto it = table.contexts.find(ctx);
    return it == table.contexts.end() ? nullptr : it->second.get();
}
