#pragma once
// The kind of a typed input field and of a paged-list detail row: its typing filter and the
// reformatting of its text when the user leaves it.

typedef int QuorvelLabelKind;

constexpr QuorvelLabelKind QLK_TEXT = 0;
constexpr QuorvelLabelKind QLK_AMOUNT = 1; // two decimals
constexpr QuorvelLabelKind QLK_VAT_CODE = 2;
constexpr QuorvelLabelKind QLK_DATE = 3; // DD.MM.YYYY
constexpr QuorvelLabelKind QLK_TEXT_4 = 4;
constexpr QuorvelLabelKind QLK_SKIPPED = 5; // the older field only: no focus handling
constexpr QuorvelLabelKind QLK_WHOLE_NUMBER = 6;
constexpr QuorvelLabelKind QLK_AMOUNT_3 = 7; // three decimals
constexpr QuorvelLabelKind QLK_EMAIL = 8;
constexpr QuorvelLabelKind QLK_WEB = 9;
constexpr QuorvelLabelKind QLK_PASSWORD = 11;
