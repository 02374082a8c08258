// frmd2f speaks the numbers of the 10g R1 generation.

#include "d2f_context.h"

const TGeneration& LibraryGeneration() {
    return Generation10gR1();
}
