#include "d2f_context.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

struct TContextTable {
    std::mutex lock;
    std::map<d2fctx, std::unique_ptr<TD2fSession>> contexts;
    d2fctx last = 0;
};

TContextTable& Table() {
    static TContextTable table;
    return table;
}

}  // namespace

d2fctx CreateContext() {
    auto session = std::make_unique<TD2fSession>(LibraryGeneration());
    TContextTable& table = Table();
    std::lock_guard guard(table.lock);
    const d2fctx handle = ++table.last;
    table.contexts.emplace(handle, std::move(session));
    return handle;
}

bool DestroyContext(d2fctx ctx) {
    std::unique_ptr<TD2fSession> session;
    TContextTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto it = table.contexts.find(ctx);
    if (it == table.contexts.end())
        return false;
    session = std::move(it->second);
    table.contexts.erase(it);
    return true;
}

TD2fSession* FindContext(d2fctx ctx) {
    TContextTable& table = Table();
    std::lock_guard guard(table.lock);
    const auto it = table.contexts.find(ctx);
    return it == table.contexts.end() ? nullptr : it->second.get();
}
