#pragma once

/// Keeps every shared object loaded now from being unloaded later. Drivers (Mesa's DRI driver) that are
/// unloaded before exit leave their allocations without a module name, which no leak suppression can
/// name; pinned, they stay attributed to their library.
void pinLoadedModules();
