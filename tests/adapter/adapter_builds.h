#pragma once

// The four adapter builds, for tests that run through each of them.

#include "adapter_fixture.h"

inline const TBuildUnderTest kBuilds[] = {
    kQltf10Build,
    {"qltf9010g", QLT_QLTF9010G, GuidLiteral("{F05C1C4C-B8EE-4621-9F6A-F9AEF43CFF3B}")},
    {"qltf90", QLT_QLTF90, GuidLiteral("{101B2868-8CA0-48F0-8503-AE53799E6DCE}")},
    {"qltf61", QLT_QLTF61, GuidLiteral("{DFA031D6-E5AD-40B5-AF87-FEF4089F1EC5}")},
};
