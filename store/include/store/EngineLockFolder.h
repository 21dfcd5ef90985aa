#pragma once
// The embedded engine's lock memory of the program: a folder of its own per data folder.
//
// The engine keeps memory that its threads share (its lock table, events, the user mapping) in
// files of one folder, by default one folder for the whole machine, which a machine's Firebird
// service uses too: a process that dies while it holds a mutex of that memory leaves every other
// process that maps it waiting for ever. The program's engine maps a folder of its own instead,
// chosen by the data folder and used only while the program holds that folder's lock, so it
// can clear what a killed program left there. Two programs on one database still exclude each
// other: the engine locks the database file itself.
//
// Called on the main thread before the engine is first used.
#include <string>

namespace QuorvelUniDLL {

// Prepares the engine's lock folder for the data folder (UTF-8, absolute) and sets it for this
// process. held: this process holds the data folder's lock, so the folder is the program's alone
// and its leftovers are removed. Otherwise a fresh folder of this process only. Returns the folder;
// empty when the engine was used already in this process or no folder could be made (the engine
// then keeps its default).
std::string UseEngineLockFolder(const std::string& dataFolder, bool held);
// Removes the folder that UseEngineLockFolder set (at the program's end); nothing without one.
void RemoveEngineLockFolder();

} // namespace QuorvelUniDLL
