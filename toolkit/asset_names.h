#pragma once

#include <string>

/// A numbered asset name: `pattern` holds one %d, e.g. NumberedName("vac_snd_%d.mp3", 3).
std::string NumberedName(const char* pattern, int n);

/// The skeleton of the patient chosen for this visit ("QRV_120521_Char%d" with CHARACTER_NO).
std::string PatientSkeleton();
