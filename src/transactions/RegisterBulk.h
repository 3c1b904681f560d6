#pragma once
// The bulk savings screens: collective transactions, the profit-share run, the opening-balance
// migration list and its correction, the daily transaction list.

void registerBulkTransactionScreens();
