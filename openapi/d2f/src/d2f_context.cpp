#include "d2f_context.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct TContextTable {
    std::mutex lock;
    std::map<d2fctx, std::unique_ptr<TD2fSession>> contexts;
    d2fctx last = 0;
    // Raised whenever a context goes, so that no thread keeps a look-up of a destroyed one.
    std::atomic<uint64_t> destroyed{0};
};

// Every d2f call finds its context; a thread uses one context for long stretches (one per
// worker), so its last look-up answers most calls without the lock and the table.
struct TLastLookup {
    d2fctx ctx = 0;
    TD2fSession* session = nullptr;
    uint64_t destroyed = 0;
};
thread_local TLastLookup tLast;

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
    table.destroyed.fetch_add(1, std::memory_order_release);
    return true;
}

TD2fSession* FindContext(d2fctx ctx) {
    TContextTable& table = Table();
    const uint64_t destroyed = table.destroyed.load(std::memory_order_acquire);
    if (ctx != 0 && ctx == tLast.ctx && destroyed == tLast.destroyed)
        return tLast.session;
    std::lock_guard guard(table.lock);
    const auto it = table.contexts.find(ctx);
    if (it == table.contexts.end())
        return nullptr;
    tLast = {ctx, it->second.get(), destroyed};
    return tLast.session;
}
