// Every family of setting handlers. A new family adds its line here.

#include "engine/handler_family.h"

extern const HandlerFamily g_SystemSwitchFamily;
extern const HandlerFamily g_SystemChoiceFamily;
extern const HandlerFamily g_KeyAssignmentFamily;
extern const HandlerFamily g_BankSettingFamily;
extern const HandlerFamily g_CircuitSettingFamily;
extern const HandlerFamily g_SecondSetPortFamily;

std::span<const HandlerFamily* const> AllHandlerFamilies() {
  static constexpr const HandlerFamily* kFamilies[] = {
      &g_SystemSwitchFamily,
      &g_SystemChoiceFamily,
      &g_KeyAssignmentFamily,
      &g_BankSettingFamily,
      &g_CircuitSettingFamily,
      &g_SecondSetPortFamily,
  };
  return kFamilies;
}
