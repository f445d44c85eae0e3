// Every family of setting handlers. A new family adds its line here.

#include "engine/handler_family.h"

// Each family object is defined in its own source file and only declared here. The extern on the
// definitions matters as well: a const object at namespace scope otherwise has internal linkage,
// and these names would stay undefined at link time.
extern const HandlerFamily g_SystemSwitchFamily;
extern const HandlerFamily g_SystemChoiceFamily;
extern const HandlerFamily g_KeyAssignmentFamily;
extern const HandlerFamily g_SmallSystemSettingsFamily;
extern const HandlerFamily g_GroupSlotTablesFamily;
extern const HandlerFamily g_CodesAndFeatureNumbersFamily;
extern const HandlerFamily g_PortCellsAndPairsFamily;
extern const HandlerFamily g_OptionFieldFamily;
extern const HandlerFamily g_SmallIndexedTableFamily;
extern const HandlerFamily g_CounterAndUnitStatusFamily;
extern const HandlerFamily g_LineSettingFamily;
extern const HandlerFamily g_DialNumberTableFamily;
extern const HandlerFamily g_WeeklyTimeTableFamily;
extern const HandlerFamily g_SixWayOptionFamily;
extern const HandlerFamily g_BankSettingFamily;
extern const HandlerFamily g_CircuitSettingFamily;
extern const HandlerFamily g_SecondSetPortFamily;
extern const HandlerFamily g_SystemClearAndAccessCodeFamily;
extern const HandlerFamily g_PortSwitchFamily;
extern const HandlerFamily g_NumberTablesAndPairsFamily;
extern const HandlerFamily g_DigitOptionsAndExternalRecordsFamily;
extern const HandlerFamily g_ItemValuesTextsAndPortsFamily;
extern const HandlerFamily g_PortSettingFamily;
extern const HandlerFamily g_PortFieldsAndOwnersFamily;
extern const HandlerFamily g_LineValuesPortsAndCodesFamily;
extern const HandlerFamily g_EntryRowAndItemFlagFamily;
extern const HandlerFamily g_ExtendedSettingFamily;
extern const HandlerFamily g_NumberingPlanFamily;
extern const HandlerFamily g_ItemAndListFamily;
extern const HandlerFamily g_IndexedSettingFamily;
extern const HandlerFamily g_BankAndTimeBandFamily;
extern const HandlerFamily g_StoredNumberFamily;
extern const HandlerFamily g_IpSettingFamily;

// Gives callers a read-only view of pointers to the families, so neither the table nor a family is
// copied. The order of the view is the order of the entries below.
std::span<const HandlerFamily* const> AllHandlerFamilies() {
  // A new family needs both its declaration above and its entry here. With the declaration alone
  // the program still builds, but the family is left out of the span. The entries are addresses of
  // objects with static storage, which are constant expressions, so the table is ready before any
  // dynamic initialization runs.
  static constexpr const HandlerFamily* kFamilies[] = {
      &g_SystemSwitchFamily,
      &g_SystemChoiceFamily,
      &g_KeyAssignmentFamily,
      &g_SmallSystemSettingsFamily,
      &g_GroupSlotTablesFamily,
      &g_CodesAndFeatureNumbersFamily,
      &g_PortCellsAndPairsFamily,
      &g_OptionFieldFamily,
      &g_SmallIndexedTableFamily,
      &g_CounterAndUnitStatusFamily,
      &g_LineSettingFamily,
      &g_DialNumberTableFamily,
      &g_WeeklyTimeTableFamily,
      &g_SixWayOptionFamily,
      &g_BankSettingFamily,
      &g_CircuitSettingFamily,
      &g_SecondSetPortFamily,
      &g_SystemClearAndAccessCodeFamily,
      &g_PortSwitchFamily,
      &g_NumberTablesAndPairsFamily,
      &g_DigitOptionsAndExternalRecordsFamily,
      &g_ItemValuesTextsAndPortsFamily,
      &g_PortSettingFamily,
      &g_PortFieldsAndOwnersFamily,
      &g_LineValuesPortsAndCodesFamily,
      &g_EntryRowAndItemFlagFamily,
      &g_ExtendedSettingFamily,
      &g_NumberingPlanFamily,
      &g_ItemAndListFamily,
      &g_IndexedSettingFamily,
      &g_BankAndTimeBandFamily,
      &g_StoredNumberFamily,
      &g_IpSettingFamily,
  };
  // The span takes its length from the array, so no count has to be kept in step. It stays valid
  // after the return because the array is static; a plain local array would leave it dangling.
  return kFamilies;
}
