// Every family of setting handlers. A new family adds its line here.

#include "engine/handler_family.h"

extern const HandlerFamily g_SystemSwitchFamily;
extern const HandlerFamily g_SystemChoiceFamily;
extern const HandlerFamily g_KeyAssignmentFamily;

std::span<const HandlerFamily* const> AllHandlerFamilies() {
  static constexpr const HandlerFamily* kFamilies[] = {
      &g_SystemSwitchFamily,
      &g_SystemChoiceFamily,
      &g_KeyAssignmentFamily,
  };
  return kFamilies;
}
