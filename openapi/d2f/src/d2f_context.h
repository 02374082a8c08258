#pragma once

// The process-wide table of d2f contexts under their handles.

#include "d2f_session.h"
#include "openapi/d2f.h"

// The generation whose numbers this library speaks (one per library).
const TGeneration& LibraryGeneration();

// Creates a context and answers its handle (never 0, never reused while the process lives).
d2fctx CreateContext();
bool DestroyContext(d2fctx ctx);
// The context of a handle, or null.
TD2fSession* FindContext(d2fctx ctx);
