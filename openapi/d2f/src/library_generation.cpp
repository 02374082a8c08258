// The generation whose numbers this library speaks, chosen by the build (QLT_GENERATION).

#include "d2f_context.h"

const TGeneration& LibraryGeneration() {
    return QLT_GENERATION();
}
