/*
 * Systems without a registry get one process-wide MemoryRegistry that starts empty.
 */
#include "sys/Registry.h"

namespace sys {

Registry& SystemRegistry() {
  static MemoryRegistry none;
  return none;
}

}  // namespace sys
