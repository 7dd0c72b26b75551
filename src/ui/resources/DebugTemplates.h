// SPDX-License-Identifier: MIT
// The dialog templates of the five debug windows and of their modify dialogs, with the
// numbers of the controls that the windows and the tests address.
#pragma once

#include "ui/resources/DialogTemplates.h"

namespace tarnek::res {

// Templates.
inline constexpr int kIddRegisters = 130;
inline constexpr int kIddMemoryDump = 131;
inline constexpr int kIddModifyRegisters = 133;
inline constexpr int kIddModifyMemory = 134;
inline constexpr int kIddFillMemory = 135;
inline constexpr int kIddCycles = 138;
inline constexpr int kIddDisplayStyle = 143;
inline constexpr int kIddStack = 144;
inline constexpr int kIddInputOutput = 147;
inline constexpr int kIddFillIo = 148;
inline constexpr int kIddCopyLocation = 149;
inline constexpr int kIddListingFromMemory = 151;

// Registers window (130): read-only fields.
inline constexpr int kIdcRegA = 1014;
inline constexpr int kIdcRegFlags = 1024;
inline constexpr int kIdcRegB = 1015;
inline constexpr int kIdcRegC = 1017;
inline constexpr int kIdcRegD = 1016;
inline constexpr int kIdcRegE = 1018;
inline constexpr int kIdcRegH = 1022;
inline constexpr int kIdcRegL = 1019;
inline constexpr int kIdcRegPC = 1021;
inline constexpr int kIdcRegSP = 1020;
inline constexpr int kIdcRegFlagBits = 1025;
inline constexpr int kIdcRegFlagCaption = 1013;

// Memory Dump window (131).
inline constexpr int kIdcMemDisplayStyle = 1026;
inline constexpr int kIdcMemAddressRange = 1028;
inline constexpr int kIdcMemFill = 1023;
inline constexpr int kIdcMemFillSingle = 1024;
inline constexpr int kIdcMemCopy = 1027;
inline constexpr int kIdcMemRefresh = 1025;
inline constexpr int kIdcMemList = 1019;

// M/c Cycles & T-States window (138).
inline constexpr int kIdcMachineCycles = 1004;
inline constexpr int kIdcTStates = 1005;
// Ours: the T-states as simulated time at the 8085's clock.
inline constexpr int kIdcSimulatedTimeLabel = 1006;
inline constexpr int kIdcSimulatedTime = 1007;

// Stack window (144).
inline constexpr int kIdcStackDisplayStyle = 1032;
inline constexpr int kIdcStackAddressRange = 1033;
inline constexpr int kIdcStackRefresh = 1034;
inline constexpr int kIdcStackList = 1035;

// Input/Output window (147).
inline constexpr int kIdcIoDisplayStyle = 1037;
inline constexpr int kIdcIoRefresh = 1039;
inline constexpr int kIdcIoModify = 1041;
inline constexpr int kIdcIoList = 1040;

// Display Style (143).
inline constexpr int kIdcHexadecimal = 1028;
inline constexpr int kIdcDecimal = 1029;

// Modify Registers (133): editable fields.
inline constexpr int kIdcModA = 1045;
inline constexpr int kIdcModFlags = 1050;
inline constexpr int kIdcModB = 1046;
inline constexpr int kIdcModC = 1051;
inline constexpr int kIdcModD = 1047;
inline constexpr int kIdcModE = 1052;
inline constexpr int kIdcModH = 1048;
inline constexpr int kIdcModL = 1053;
inline constexpr int kIdcModPC = 1049;
inline constexpr int kIdcModSP = 1054;

// Modify Memory Location (134) and Fill I/O (148) share their field numbers.
inline constexpr int kIdcNextAddress = 4;
inline constexpr int kIdcCellAddress = 1029;
inline constexpr int kIdcCellContents = 1030;

// Fill Memory Locations (135).
inline constexpr int kIdcFillFrom = 1034;
inline constexpr int kIdcFillTo = 1032;
inline constexpr int kIdcFillContents = 1030;

// Copy Location (149).
inline constexpr int kIdcCopyFrom = 1073;
inline constexpr int kIdcCopyTo = 1074;
inline constexpr int kIdcCopyDest = 1077;
// Listing from Memory (151)
inline constexpr int kIdcListFrom = 1086;
inline constexpr int kIdcListTo = 1087;

}  // namespace tarnek::res
