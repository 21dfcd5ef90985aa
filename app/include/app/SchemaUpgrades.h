#pragma once
// The schema upgrade chain: brings a company database of any older release, and the station
// files, to the current schema. Most steps are guarded by a row of PARAMETRY ("Ne" until the step
// is done, then "Ano"); the others test the state themselves.
//
// Each schema statement runs on the administrator's own attachment and is skipped when the system
// tables already show its effect; a step's rows and its guard are written in one transaction only
// after every statement of the step succeeded, so a step that failed half-way keeps "Ne" and
// completes at the next start. A refused statement is shown in its box; the chain goes
// on and never stops the start-up. GUI thread.
#include "app/GlobalTableLoad.h"
#include "app/GlobalTables.h"

namespace QuorvelUniDLL {

// The chain: UpgradeReverseCharge2012, UpgradeVatRates2013, UpgradeStationBankAccount (while
// "obdobi.dw" has fewer than 13 records), UpgradeQuickPrintKinds, CreateUserTables,
// CreateLogisticsTables, UpgradeVatRates2014, UpgradeStockNote2015, UpgradeTexts2016,
// UpgradeVatRates2024 (after the 2014 step, whose second reduced rate it ends),
// UpgradeAutomaticSweepOff, CreateBookingTables, AddSettledAdvanceRows, AddAdvanceCurrencies,
// CreateKeyIndexes, then
// GiveSettledAdvancesTheirRows, UpgradePrintTexts2026, CreateActionKeyTable. A long step shows
// what it does through progress (when given).
void RunSchemaUpgrades(GlobalTables& tables, const ProgressFn& progress = {});

// The steps the data load runs after the chain (the company switch runs the first three).
void RunLoadUpgrades(GlobalTables& tables, bool stationSteps);

void UpgradeReverseCharge2012(GlobalTables& tables);
void UpgradeVatRates2013(GlobalTables& tables);
void UpgradeStationBankAccount(GlobalTables& tables);
void UpgradeQuickPrintKinds(GlobalTables& tables);
void CreateUserTables(GlobalTables& tables);
void CreateLogisticsTables(GlobalTables& tables);
void UpgradeVatRates2014(GlobalTables& tables);
void UpgradeStockNote2015(GlobalTables& tables);
void UpgradeTexts2016(GlobalTables& tables);
void UpgradeVatRates2024(GlobalTables& tables);
// The engine's automatic sweep of the company database off (through the services API), guarded
// by "Upgrade automaticky sweep vypnut".
void UpgradeAutomaticSweepOff(GlobalTables& tables);
// The tables ZNACKYFAKTUR (the marks of invoice-number takes and bookings) and VYUCTOVANEZALOHY (the
// advances booked invoices settled) with their number indexes, guarded by "Upgrade znacky cisel a
// vyuctovane zalohy".
void CreateBookingTables(GlobalTables& tables);
// The item row of each settled advance (VYUCTOVANEZALOHY.CISLORADKU) where the table was made
// without it (no guard: one look-up when it is there; a table in use is tried at the next start).
void AddSettledAdvanceRows(GlobalTables& tables);
// The currency of each advance (MENAZALOHY of EVIDENCEZALOH and VYUCTOVANEZALOHY) where the tables
// were made without it; a row without one gets the currency of the invoice of its number in the
// book, else the national currency (PARAMFAKTURA), and the register's store is read again; while
// rows are filled, progress (when given) shows "Doplňuji měny záloh". Each table's fill is one
// statement in one transaction. No guard: one look-up per table when every row has its currency.
void AddAdvanceCurrencies(GlobalTables& tables, const ProgressFn& progress = {});
// A descending index on the key of every table that has none (no guard: one query when all have
// it).
void CreateKeyIndexes(GlobalTables& tables);
// Each settled advance kept without its row (VYUCTOVANEZALOHY.CISLORADKU empty, as an older release
// left them) gets the booked row of its invoice that deducts it (MatchSettledAdvanceRows: by the
// program's text first, else by its amount whatever the text); only one that no booked row deducts
// goes back to the advances register (EVIDENCEZALOH), so none is deducted and free at once. One transaction;
// the counts go to the program's output. No guard: one look-up when every settled advance has its row.
void GiveSettledAdvancesTheirRows(GlobalTables& tables);
// The default print texts whose old wording named another role (texts 5, 7, 32, 42, the Italian
// 37 and two languages of 46) get the template's wording where a cell still holds the old default; guarded by
// "Upgrade tiskove texty podle roli".
void UpgradePrintTexts2026(GlobalTables& tables);
// The table KLICEAKCI (the keys of actions a lost reply can leave unheard) with its key index (no
// guard: the step looks for the table and its parts itself).
void CreateActionKeyTable(GlobalTables& tables);
void UpgradeStockMovementKinds2012(GlobalTables& tables);
void UpgradeStockMovementView(GlobalTables& tables);
void UpgradeIssueKind2015(GlobalTables& tables);
void UpgradeWarehouseStationFile(GlobalTables& tables);
void FixPaidInCashText(GlobalTables& tables);

} // namespace QuorvelUniDLL
