#ifndef QUORVANE_VERSIONRECORD_H
#define QUORVANE_VERSIONRECORD_H

// Outside Windows there is no version resource, so the build stamps the file version into the
// ELF executable as a small record in a section of its own. readFileVersion() finds the section
// by name in the file's section headers, which lets the version be read from any copy of the
// file without running it.
//
// Record layout, 16 bytes: the 8-byte signature "QRVNVR1" with its terminating NUL, then major,
// minor, build and revision, each a 16-bit little-endian number. Fixed byte order keeps the
// record independent of the target's endianness. Anything the toolchain appends after the
// record (padding, sanitizer red zones) is ignored by the reader.

#define QUORVANE_VERSION_SECTION ".quorvane_version"
#define QUORVANE_VERSION_SIGNATURE "QRVNVR1"

enum : unsigned { VersionSignatureSize = 8, VersionRecordSize = 16 };

struct VersionRecord
{
    char m_Signature[VersionSignatureSize];
    unsigned char m_Numbers[VersionRecordSize - VersionSignatureSize];
};
static_assert(sizeof(VersionRecord) == VersionRecordSize, "the record has no padding");
static_assert(sizeof(QUORVANE_VERSION_SIGNATURE) == VersionSignatureSize,
              "the signature fills its field, NUL included");

#if defined(__has_attribute)
#if __has_attribute(retain)
// Keeps the section even when the executable is linked with --gc-sections.
#define QUORVANE_VERSION_RETAIN __attribute__((retain))
#endif
#endif
#ifndef QUORVANE_VERSION_RETAIN
#define QUORVANE_VERSION_RETAIN
#endif

#define QUORVANE_VERSION_BYTES_(n) ((n)&0xFF), (((n) >> 8) & 0xFF)

// Defines the record at file scope. Nothing references it, hence "used" (and "retain"), which
// keep the optimiser, link-time optimisation and the linker from dropping it.
#define QUORVANE_VERSION_RECORD(major, minor, build, revision)                                     \
    static_assert((major) >= 0 && (major) <= 0xFFFF && (minor) >= 0 && (minor) <= 0xFFFF &&        \
                      (build) >= 0 && (build) <= 0xFFFF && (revision) >= 0 &&                      \
                      (revision) <= 0xFFFF,                                                        \
                  "each part of the file version must lie in 0..65535");                           \
    __attribute__((section(QUORVANE_VERSION_SECTION), used))                                       \
    QUORVANE_VERSION_RETAIN const VersionRecord quorvaneVersionRecord = {                          \
        QUORVANE_VERSION_SIGNATURE,                                                                \
        {QUORVANE_VERSION_BYTES_(major), QUORVANE_VERSION_BYTES_(minor),                           \
         QUORVANE_VERSION_BYTES_(build), QUORVANE_VERSION_BYTES_(revision)}};

#endif // QUORVANE_VERSIONRECORD_H
