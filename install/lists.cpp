// The archives and the old files removed before they are unpacked.
//
// Unpacking overwrites every file an archive holds, so the lists name what
// must go first (files this release ships, which an earlier one may have
// left read-only or hidden where the unzip tool cannot replace them) and
// files of earlier releases that this one no longer ships. Neither list
// names a file of the user's: no KELMAR.DTA or other payroll file (.DTA,
// .IDX, .DT1-.DT3, GLPAY.TXT), no .CNF, .CN1-.CN3, .CBK or .TAX file, no
// KELSHOW.CFG, and no program this kit does not ship again (the payroll
// programs of \KELWORK stay as they are).
#include "install/install.h"

const std::array<const char*, 5> ArchiveNames = {
    "KELMR31A.ZIP", "KELMR31B.ZIP", "KELMR31C.ZIP", "KELMR31D.ZIP", "KELMR31E.ZIP",
};

const std::array<const char*, 22> SlideFiles = {
    // Shipped by archive 1 again: go first.
    "KELSHOW", "ORDERFRM.TXT",
    // The slide-show program of release 3.0 and its overlay and notes.
    "KELSHOW.EXE", "KELSHOW.OVR", "KELSHOW.DOC",
    // The demonstration program of release 3.0 and its slides.
    "KELDEMO.EXE", "KELDEMO.SCN", "KELDEMO.STX",
    // Sections of release 3.0 that 3.10 rearranged into others.
    "KSINTRO.SCN", "KSINTRO.STX", "KSPRINT.SCN", "KSPRINT.STX",
    "KSREPORT.SCN", "KSREPORT.STX", "KSTAXES.SCN", "KSTAXES.STX",
    // Text files of release 3.0 that 3.10 renamed.
    "KELVUE.TXT", "ORDER30.TXT", "WHATSN30.TXT", "LICENSE.TXT", "QUICK30.TXT", "README30.TXT",
};

const std::array<const char*, 32> WorkFiles = {
    // Shipped by archives 3 to 5 again: go first.
    "BACKUPS.TXT", "EXPORTS.TXT", "LICENCE.TXT", "ORDERFRM.TXT", "PAYCYCLE.TXT",
    "QUICKSTR.TXT", "TAXTABLE.TXT", "WHATSNEW.TXT", "READ.ME", "KELMAR.VER",
    "PACKING.LST", "VENDOR.TXT", "FILE_ID.DIZ",
    // The documentation of release 3.0 under its old names.
    "KELMAR.DOC", "KELMAR30.DOC", "KELREAD.DOC", "KELBACK.DOC", "ORDER30.TXT",
    "WHATSN30.TXT", "WHATSN25.TXT", "LICENSE.TXT", "QUICK30.TXT", "README30.TXT",
    "TAXTBL30.TXT", "EXPORT30.TXT", "BACKUP30.TXT", "PAYRUN30.TXT", "KELMAR30.VER",
    "PACKING.30", "VENDOR30.TXT", "INSTALL.DOC", "UPDATE30.TXT",
};
