#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Outside check of the plug-in records: the layouts written down here with
ctypes (natural alignment of a 64-bit process, one record packed to 4 bytes)
against what a C compiler made of the public header, as printed by the dump
program named on the command line. Exit 0 when every size and offset agrees
and every record and field of the dump is known here."""
import ctypes as C
import subprocess
import sys

P = C.c_void_p


class PlugInProperties(C.Structure):
    _fields_ = [("lMode", C.c_int32), ("lFixedResultCount", C.c_int32), ("lResultsPerSource", C.c_int32),
                ("lMinSources", C.c_int32), ("lMaxSources", C.c_int32), ("pad1", C.c_int32),
                ("pszBaseName", P), ("dwFlags", C.c_uint32), ("pad2", C.c_int32), ("dVersion", C.c_double),
                ("pbyBanner", P), ("lBannerSize", C.c_int32), ("pad3", C.c_int32),
                ("pbyIcon", P), ("lIconSize", C.c_int32), ("pad4", C.c_int32)]


class PlugInPropertiesV1(C.Structure):
    _pack_ = 4
    _fields_ = [("lFixedResultCount", C.c_int32), ("lResultsPerSource", C.c_int32), ("lMinSources", C.c_int32),
                ("lMaxSources", C.c_int32), ("pszBaseName", P), ("dwFlags", C.c_uint32)]


class Card(C.Structure):
    _fields_ = [("lCardType", C.c_int32), ("lSerialNumber", C.c_int32)]


class PlugInHostInfo(C.Structure):
    _fields_ = [("pszProjectFile", P), ("pszVersion", P), ("pszHostText", P), ("lCardCount", C.c_int32),
                ("aoCards", Card * 32)]


class PlugInCustomSetting(C.Structure):
    _fields_ = [("dwKind", C.c_uint32), ("pad", C.c_int32), ("pszName", P), ("pszToolTip", P),
                ("pszTextDefault", P), ("pszTextResult", P), ("dValueDefault", C.c_double),
                ("dValueResult", C.c_double), ("dMinimum", C.c_double), ("dMaximum", C.c_double),
                ("dStep", C.c_double), ("byStateDefault", C.c_uint8), ("byStateResult", C.c_uint8),
                ("pad2", C.c_uint8 * 2), ("dwIndexDefault", C.c_uint32), ("dwIndexResult", C.c_uint32),
                ("dwChoiceCount", C.c_uint32), ("apszChoices", P * 64)]


class PlugInConfigPair(C.Structure):
    _fields_ = [("pszKey", P), ("pszValue", P)]


SHORT_BLOCK = [("pszName", P), ("pszOrigin", P), ("pszXUnit", P), ("pszYUnit", P), ("pszDescription", P),
               ("lCard", C.c_int32), ("lIndex", C.c_int32), ("dRangeMax", C.c_double), ("dRangeMin", C.c_double),
               ("nResolution", C.c_int16), ("pad1", C.c_int16), ("lMaxRawValue", C.c_int32),
               ("llLength", C.c_int64), ("llTriggerPos", C.c_int64), ("res2", C.c_int64),
               ("llSampleRate", C.c_int64), ("res3", C.c_int64), ("dRawUpper", C.c_double),
               ("dRawLower", C.c_double), ("dUnitUpper", C.c_double), ("dUnitLower", C.c_double),
               ("pszUnitName", P), ("dwFlags", C.c_uint32), ("lDataType", C.c_int32), ("llStart", C.c_int64),
               ("lCount", C.c_int32), ("pad4", C.c_int32), ("pvData", P)]


class PlugInChannelBlockV2(C.Structure):
    _fields_ = SHORT_BLOCK


class PlugInChannelBlock(C.Structure):
    _fields_ = SHORT_BLOCK + [("adXPoints", C.c_double * 4), ("pszXUnitName", P), ("lRawRangeUpper", C.c_int32),
                              ("lRawRangeLower", C.c_int32)]


class PlugInQueryAnswer(C.Structure):
    _fields_ = [("byAnswered", C.c_uint8), ("pad", C.c_uint8 * 3), ("lValueCount", C.c_int32),
                ("alValues", C.c_int32 * 64)]


# The sizes the boundary is defined with, independent of both layouts.
DOCUMENTED = {"PlugInProperties": 80, "PlugInPropertiesV1": 28, "PlugInHostInfo": 288,
              "PlugInCustomSetting": 608, "PlugInConfigPair": 16, "PlugInChannelBlock": 232,
              "PlugInChannelBlockV2": 184, "PlugInQueryAnswer": 264}


def main():
    out = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    failures = []
    seen = set()
    for line in out.splitlines():
        name, value = line.rsplit(" ", 1)
        value = int(value)
        if name.endswith(" size"):
            record = name[:-5]
            seen.add(record)
            cls = globals().get(record)
            if cls is None:
                failures.append("unknown record " + record)
                continue
            if C.sizeof(cls) != value or DOCUMENTED[record] != value:
                failures.append("%s: C %d, ctypes %d, documented %d" % (record, value, C.sizeof(cls),
                                                                        DOCUMENTED[record]))
        else:
            record, field = name.split(".")
            cls = globals()[record]
            offset = getattr(cls, field).offset if hasattr(cls, field) else None
            if offset != value:
                failures.append("%s.%s: C %d, ctypes %s" % (record, field, value, offset))
    missing = set(DOCUMENTED) - seen
    if missing:
        failures.append("records not in the dump: " + ", ".join(sorted(missing)))
    for failure in failures:
        print("FAIL:", failure)
    print("%d lines checked" % len(out.splitlines()))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
