# Fails when a file of the core includes a header through "..": that would
# reach past the include view that limits what its folder may use.
# Run as: cmake -DROOT=<source dir> -DFOLDERS=platform,link,... -P this file
string(REPLACE "," ";" folders "${FOLDERS}")
foreach(folder ${folders})
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.cc" "${ROOT}/${folder}/*.h")
  foreach(file ${files})
    file(STRINGS "${file}" climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][.][.]")
    if(climbing)
      file(RELATIVE_PATH name "${ROOT}" "${file}")
      message(FATAL_ERROR "${name}: include headers by their folder, not through \"..\": ${climbing}")
    endif()
  endforeach()
endforeach()
