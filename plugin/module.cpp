/*
 * Defines the module-wide handle and failure flag, both initially unset.
 */
#include "plugin/module.h"

void* moduleInstance = nullptr;
bool outOfMemory = false;
