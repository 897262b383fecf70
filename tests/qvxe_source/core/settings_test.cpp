// SPDX-License-Identifier: GPL-3.0-or-later
// Settings registry and its typed entries: range and step rules, wrong
// types, change handling, defaults, the group walk and the info record.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "qvxe_errortext.h"
#include "qvxe_settings.h"
#include "qvxe_setup_entry.h"

namespace {

// One row of the setter table. lStart is the entry's default, which the constructor stores even
// when it lies outside the limits, and lStoredAfter equals it in each refused case.
struct IntCase {
    const char* pszName;
    int32_t lMin, lMax, lStep, lStart;
    int32_t lValue;
    uint32_t dwExpected;
    int32_t lStoredAfter;
};

class IntRangeStepTest : public ::testing::TestWithParam<IntCase> {};

// Checks the answer and the storage together, since a refused value must leave the stored one as
// it was.
TEST_P(IntRangeStepTest, SetterAppliesRangeAndStep)
{
    const IntCase& o = GetParam();
    // Starts at 0 and takes lStart from the constructor, not from a setter call.
    std::atomic<int32_t> lStorage{0};
    QVXESetupInt oSetup(1, 0, "k", "d", o.lStart, &lStorage, o.lMin, o.lMax, o.lStep);
    EXPECT_EQ(oSetup.dwSetValue(o.lValue), o.dwExpected);
    EXPECT_EQ(lStorage.load(), o.lStoredAfter);
    // The range test alone agrees with the setter, except that the setter
    // accepts the stored value as it is.
    if (o.lValue != o.lStart) {
        // Setting 7 over a stored 7 with limits 0 to 4 succeeds, yet a range test of 7 would fail.
        // Such rows are left out of the comparison.
        EXPECT_EQ(oSetup.dwCheckRange(o.lValue), o.dwExpected);
    }
}

// Steps count from the minimum, not from zero: with minimum 4 and step 4, 6 is 2 away and refused.
// Step 0 admits only the minimum itself, and -1 turns the step test off. Over the full range,
// INT_MAX is 4294967295 from INT_MIN, which divides by 3, while INT_MAX - 1 leaves a remainder of
// 2. A 32-bit signed difference would overflow there.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntRangeStepTest,
    ::testing::Values(
        IntCase{"LevelAboveMax", 0, 4, 1, 3, 5, QVXE_ERR_SET_OUT_OF_RANGE, 3},
        IntCase{"LevelBelowMin", 0, 4, 1, 3, -1, QVXE_ERR_SET_OUT_OF_RANGE, 3},
        IntCase{"LevelInRange", 0, 4, 1, 3, 4, QVXE_ERR_NONE, 4},
        IntCase{"StoredOutOfRangeValueAgain", 0, 4, 1, 7, 7, QVXE_ERR_NONE, 7},
        IntCase{"BlockSizeOnStep", 4, 131072, 4, 64, 8, QVXE_ERR_NONE, 8},
        IntCase{"BlockSizeOffStep", 4, 131072, 4, 64, 6, QVXE_ERR_SET_STEP, 64},
        IntCase{"BlockSizeMax", 4, 131072, 4, 64, 131072, QVXE_ERR_NONE, 131072},
        IntCase{"BlockSizeAboveMax", 4, 131072, 4, 64, 131076, QVXE_ERR_SET_OUT_OF_RANGE, 64},
        IntCase{"StepZeroAllowsMinimum", 5, 10, 0, 7, 5, QVXE_ERR_NONE, 5},
        IntCase{"StepZeroRejectsOthers", 5, 10, 0, 7, 6, QVXE_ERR_SET_STEP, 7},
        IntCase{"StepMinusOneHasNoStepTest", 0, 100, -1, 0, 37, QVXE_ERR_NONE, 37},
        // The distance from the minimum does not fit in 32 bits.
        IntCase{"FullRangeStepThreeOnStep", INT_MIN, INT_MAX, 3, 0, INT_MAX, QVXE_ERR_NONE,
                INT_MAX},
        IntCase{"FullRangeStepThreeOffStep", INT_MIN, INT_MAX, 3, 0, INT_MAX - 1,
                QVXE_ERR_SET_STEP, 0}),
    [](const ::testing::TestParamInfo<IntCase>& o) { return std::string(o.param.pszName); });

// Which setter forms each entry class accepts.
TEST(SetupEntryTest, WrongTypeFormsAnswerNotSupported)
{
    // The storage is declared before the entries, so it is destroyed after them and stays valid
    // while they exist.
    std::atomic<bool> bStore{false};
    std::atomic<int32_t> lStore{0};
    std::atomic<double> dStore{0};
    char* pszStore = nullptr;
    QVXESetupBool oBool(1, 0, "b", "", false, &bStore);
    QVXESetupInt oInt(2, 0, "i", "", 0, &lStore, 0, 10, 1);
    QVXESetupDouble oDouble(3, 0, "d", "", &dStore, 2, 0, 0.0, -1.0, 1.0);
    QVXESetupString oString(4, 0, "s", "", "x", &pszStore);
    QVXESetupDrvReg oDrvReg(40001, 0x40000000, "r", "", 0xFF0000, {0x10000}, 200, 0, 0, 10, 1);

    // The expected answer of one entry to each setter form and to the range test, where 0 means
    // accepted.
    struct Row {
        QVXESetup* poSetup;
        uint32_t dwBool, dwInt, dwDouble, dwText, dwRange;
    };
    const uint32_t kNo = QVXE_ERR_SET_NOT_SUPPORTED;
    const Row aRows[] = {
        {&oBool, 0, kNo, kNo, kNo, kNo},       {&oInt, kNo, 0, kNo, kNo, 0},
        {&oDouble, kNo, kNo, 0, kNo, kNo},     {&oString, kNo, kNo, kNo, 0, kNo},
        {&oDrvReg, kNo, 0, kNo, kNo, 0},
    };
    // The values tried are legal for each entry that takes their type, so an error can only come
    // from the type.
    for (const Row& o : aRows) {
        SCOPED_TRACE(o.poSetup->pszGetKey());
        EXPECT_EQ(o.poSetup->dwSetValue(true), o.dwBool);
        // The explicit int32_t selects the integer form. The bool entry refuses it even though 1
        // could be read as true.
        EXPECT_EQ(o.poSetup->dwSetValue(int32_t{1}), o.dwInt);
        EXPECT_EQ(o.poSetup->dwSetValue(0.5), o.dwDouble);
        // A string literal would also convert to bool. The bool entry's refusal shows that the
        // text form is the one called.
        EXPECT_EQ(o.poSetup->dwSetValue("y"), o.dwText);
        EXPECT_EQ(o.poSetup->dwCheckRange(2), o.dwRange);
    }
    // Type bits are added to the flags by each class.
    EXPECT_EQ(oBool.dwGetFlags() & QVXE_SETUP_TYPE_MASK, QVXE_SETUP_TYPE_BOOL);
    EXPECT_EQ(oDouble.dwGetFlags() & QVXE_SETUP_TYPE_MASK, QVXE_SETUP_TYPE_DOUBLE);
    // The flags given to the constructor are kept, and the type bits are added to them.
    EXPECT_EQ(oDrvReg.dwGetFlags(), 0x40000000u | QVXE_SETUP_TYPE_INT);
}

TEST(SetupEntryTest, ChangeCallbackAndChangedFlag)
{
    int nCalls = 0;
    // Counts through a reference, so nCalls can be reset between the three entries below.
    auto pfnCount = [&nCalls] { ++nCalls; };

    std::atomic<int32_t> lStore{0};
    QVXESetupInt oInt(1, 0, "i", "", 3, &lStore, 0, 10, 1, 0, pfnCount);
    EXPECT_EQ(oInt.dwSetValue(int32_t{3}), QVXE_ERR_NONE);  // same value: nothing happens
    // Also shows that storing the default in the constructor does not run the callback.
    EXPECT_EQ(nCalls, 0);
    EXPECT_FALSE(oInt.bIsChanged());
    EXPECT_EQ(oInt.dwSetValue(int32_t{11}), QVXE_ERR_SET_OUT_OF_RANGE);
    // A refused value does not run the callback either. Only a value that is accepted and
    // different does so for this entry.
    EXPECT_EQ(nCalls, 0);
    EXPECT_EQ(oInt.dwSetValue(int32_t{4}), QVXE_ERR_NONE);
    EXPECT_EQ(nCalls, 1);
    EXPECT_TRUE(oInt.bIsChanged());

    nCalls = 0;
    std::atomic<bool> bStore{false};
    QVXESetupBool oBool(2, 0, "b", "", true, &bStore, 0, pfnCount);
    EXPECT_TRUE(bStore.load());  // the constructor writes the default
    EXPECT_EQ(oBool.dwSetValue(true), QVXE_ERR_NONE);
    EXPECT_EQ(nCalls, 0);
    EXPECT_EQ(oBool.dwSetValue(false), QVXE_ERR_NONE);
    EXPECT_EQ(nCalls, 1);
    EXPECT_FALSE(bStore.load());

    // Text: no equality test, no changed flag, callback every time.
    nCalls = 0;
    char* pszStore = nullptr;
    QVXESetupString oText(3, 0, "s", "", "a.txt", &pszStore, 0, pfnCount);
    EXPECT_STREQ(pszStore, "a.txt");
    EXPECT_EQ(oText.dwSetValue("b.txt"), QVXE_ERR_NONE);
    EXPECT_EQ(oText.dwSetValue("b.txt"), QVXE_ERR_NONE);
    EXPECT_EQ(nCalls, 2);
    EXPECT_FALSE(oText.bIsChanged());
    EXPECT_STREQ(pszStore, "b.txt");
    // The storage points at the entry's own text, not at a copy, so it is valid only as long as
    // the entry keeps that text.
    EXPECT_EQ(pszStore, oText.pszGetValue());
}

// Here the order of tests is the reverse of the integer entry, which accepts its stored value even
// outside the limits.
TEST(SetupEntryTest, DoubleRangeIsTestedBeforeEquality)
{
    std::atomic<double> dStore{0};
    // A default outside the limits is stored as it is ...
    QVXESetupDouble oDouble(1, 0, "d", "", &dStore, 3, 0, 7.0, 0.0, 4.0);
    EXPECT_EQ(dStore.load(), 7.0);
    // ... but setting that same value again is refused.
    EXPECT_EQ(oDouble.dwSetValue(7.0), QVXE_ERR_SET_OUT_OF_RANGE);
    // NaN compares false against both limits, so a plain "below minimum or above maximum" test
    // would let it through.
    EXPECT_EQ(oDouble.dwSetValue(std::nan("")), QVXE_ERR_SET_OUT_OF_RANGE);
    EXPECT_EQ(oDouble.dwSetValue(2.25), QVXE_ERR_NONE);
    EXPECT_EQ(dStore.load(), 2.25);
}

TEST(SetupEntryTest, DefaultGoesThroughTheSetter)
{
    std::atomic<int32_t> lStore{0};
    // The default 7 lies outside 0 to 4. The constructor stores it all the same, but the setter
    // would not.
    QVXESetupInt oInt(1, 0, "i", "", 7, &lStore, 0, 4, 1);
    EXPECT_EQ(oInt.dwSetValue(int32_t{2}), QVXE_ERR_NONE);
    oInt.vSetDefault();  // 7 is out of range: the value stays
    EXPECT_EQ(lStore.load(), 2);

    int nCalls = 0;
    char* pszStore = nullptr;
    QVXESetupString oText(2, 0, "s", "", "default", &pszStore, 0, [&nCalls] { ++nCalls; });
    oText.dwSetValue("other");
    oText.vSetDefault();
    EXPECT_STREQ(oText.pszGetValue(), "default");
    // One call for "other" and one for the default, which shows that vSetDefault runs through the
    // setter and its callback.
    EXPECT_EQ(nCalls, 2);

    // Driver-register entries keep their value.
    QVXESetupDrvReg oDrvReg(40001, 0x40000000, "r", "", 0xFF0000, {0x10000}, 200, 1, 0, 10, 1);
    oDrvReg.dwSetValue(int32_t{5});
    oDrvReg.vSetDefault();
    // The default given above is 1, so reading 5 shows that vSetDefault left this entry alone.
    EXPECT_EQ(oDrvReg.lGetValue(), 5);
}

TEST(SetupEntryTest, DriverRegisterEntryAppliesByKindAndIsWrittenAgainAfterChange)
{
    QVXESetupDrvReg oDrvReg(40001, 0x40000000, "r", "", 0xFF0000, {0x070000, 0x090000}, 200, 1,
                            0, 10, 1);
    EXPECT_EQ(oDrvReg.dwGetRegister(), 200u);
    // The kind is compared after masking: 0x071234 & 0xFF0000 is 0x070000, which is in the list.
    // The low bits do not matter.
    EXPECT_TRUE(oDrvReg.bAppliesTo(0x071234));
    EXPECT_TRUE(oDrvReg.bAppliesTo(0x090000));
    EXPECT_FALSE(oDrvReg.bAppliesTo(0x080000));
    QVXESetupDrvReg oNoKinds(40002, 0x40000000, "r2", "", 0, {}, 201, 0, 0, 1, 1);
    // With mask 0 a kind is reduced to 0, but an empty list still matches nothing.
    EXPECT_FALSE(oNoKinds.bAppliesTo(0));

    oDrvReg.vSetWritten();
    EXPECT_TRUE(oDrvReg.bIsWritten());
    EXPECT_EQ(oDrvReg.dwSetValue(int32_t{3}), QVXE_ERR_NONE);
    // A new value clears the written mark, so that the entry counts as not yet written with that
    // value.
    EXPECT_FALSE(oDrvReg.bIsWritten());
    EXPECT_TRUE(oDrvReg.bIsChanged());
}

TEST(SetupEntryTest, StringStorageIsClearedWhenEntryGoes)
{
    char* pszStore = nullptr;
    {
        // The inner scope ends the entry's life while the storage pointer is still there to be
        // checked.
        QVXESetupString oText(1, 0, "s", "", "path", &pszStore);
        ASSERT_NE(pszStore, nullptr);
    }
    // The text goes with its entry, so a pointer left as it was would dangle. Null tells readers
    // that there is no text.
    EXPECT_EQ(pszStore, nullptr);
}

TEST(SettingsRegistryTest, GroupWalkAndLookup)
{
    // Declared before the registry and therefore destroyed after it, which keeps the storage valid
    // while the registry and its entries go.
    std::atomic<int32_t> alStore[4];
    QVXESettings oSettings;
    oSettings.bAddSetup(new QVXESetupInt(1, 0x20000000, "a", "", 0, &alStore[0], 0, 1, 1));
    oSettings.bAddSetup(new QVXESetupInt(2, 0x40000000, "b", "", 0, &alStore[1], 0, 1, 1));
    oSettings.bAddSetup(new QVXESetupInt(3, 0x40000000, "c", "", 0, &alStore[2], 0, 1, 1));
    EXPECT_EQ(oSettings.poFindSetup(2)->pszGetKey(), std::string("b"));
    EXPECT_EQ(oSettings.poFindSetup(99), nullptr);

    // The walk's position is kept in the registry itself, so a new walk has to begin with a reset.
    // Entry 1 belongs to another group and is passed over.
    oSettings.vResetIterator();
    QVXESetup* po = oSettings.poGetNextSetup(0x40000000);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->lGetId(), 2);
    po = oSettings.poGetNextSetup(0x40000000);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->lGetId(), 3);
    EXPECT_EQ(oSettings.poGetNextSetup(0x40000000), nullptr);
    // Only the group bits count: a type bit in the mask matches nothing.
    oSettings.vResetIterator();
    EXPECT_EQ(oSettings.poGetNextSetup(QVXE_SETUP_TYPE_INT), nullptr);

    // An entry added after the walk ended is found from where it stopped.
    oSettings.vResetIterator();
    oSettings.poGetNextSetup(0x40000000);
    oSettings.poGetNextSetup(0x40000000);
    EXPECT_EQ(oSettings.poGetNextSetup(0x40000000), nullptr);
    oSettings.bAddSetup(new QVXESetupInt(4, 0x40000000, "d", "", 0, &alStore[3], 0, 1, 1));
    // No reset comes before this call. Reaching the end did not send the walk back to the start,
    // otherwise entry 2 would be returned here.
    po = oSettings.poGetNextSetup(0x40000000);
    ASSERT_NE(po, nullptr);
    EXPECT_EQ(po->lGetId(), 4);
}

TEST(SettingsRegistryTest, InfoRecordCopiesTextsButNotTheStringValue)
{
    char* pszStore = nullptr;
    std::atomic<int32_t> lStore{0};
    QVXESetupString oText(10002, 0x20040000, "LogPath", "Log path", "a.txt", &pszStore);
    QVXESetupInt oInt(30003, 0x20100000, "BufferSWBuf_kB", "sw", 65536, &lStore, 64, 1048576, 1,
                      30001);

    // Must start zeroed. Filling a record releases the texts it already holds, so leftover
    // pointers in a fresh record would be freed as if they were real.
    ST_QVXE_SETUPINFO stInfo{};
    oText.vGetInfo(&stInfo);
    EXPECT_STREQ(stInfo.pszKey, "LogPath");
    EXPECT_NE(stInfo.pszKey, oText.pszGetKey());  // a copy for the caller
    EXPECT_EQ(stInfo.lId, 10002);
    EXPECT_EQ(stInfo.dwFlags, 0x20040000u | QVXE_SETUP_TYPE_STRING);
    // Unlike the key, the value is not copied. The caller must not free it or use it after the
    // entry is gone.
    EXPECT_EQ(stInfo.u.stString.pszValue, oText.pszGetValue());  // the entry's own text
    EXPECT_STREQ(stInfo.u.stString.pszDefault, "a.txt");

    // Refilling the same record releases the texts it held.
    oInt.vGetInfo(&stInfo);
    EXPECT_STREQ(stInfo.pszKey, "BufferSWBuf_kB");
    EXPECT_EQ(stInfo.lDependsOnId, 30001);
    EXPECT_EQ(stInfo.u.stInt.lDefault, 65536);
    EXPECT_EQ(stInfo.u.stInt.lValue, 65536);
    EXPECT_EQ(stInfo.u.stInt.lMin, 64);
    EXPECT_EQ(stInfo.u.stInt.lMax, 1048576);
    EXPECT_EQ(stInfo.u.stInt.lStep, 1);
    // The copied key and description belong to the caller and are freed as arrays. The first
    // record's copies were already released by the refill.
    delete[] stInfo.pszKey;
    delete[] stInfo.pszDescription;
}

}  // namespace
