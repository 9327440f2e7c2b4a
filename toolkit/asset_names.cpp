/*
 * Formats numbered asset names through a 128-byte buffer, which cuts longer results to 127
 * characters.
 */
#include "toolkit/asset_names.h"

#include <cstdio>

#include "app/globals.h"

std::string NumberedName(const char* pattern, int n) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

std::string PatientSkeleton() {
    return NumberedName("QRV_120521_Char%d", CHARACTER_NO);
}
