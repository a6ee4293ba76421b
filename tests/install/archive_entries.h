// What an archive of the kit holds: each entry's name and bytes, for the
// tests that compare an installation with the kit.
#pragma once

#include <zip.h>

#include <map>
#include <string>

inline std::map<std::string, std::string> ArchiveEntries(const std::string& path) {
  std::map<std::string, std::string> entries;
  int err = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!archive) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(st.size, '\0');
    if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
      zip_fread(file, bytes.data(), bytes.size());
      zip_fclose(file);
    }
    entries[st.name] = bytes;
  }
  zip_discard(archive);
  return entries;
}
