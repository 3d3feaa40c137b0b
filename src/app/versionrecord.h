#ifndef QUORVANE_VERSIONRECORD_H
#define QUORVANE_VERSIONRECORD_H

// Placeholder until the ELF version record lands.
#define QUORVANE_EMBED_FILE_VERSION

#endif // QUORVANE_VERSIONRECORD_H
