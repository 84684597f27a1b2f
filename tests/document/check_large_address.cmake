# Fails unless the PE image EXE is marked large-address aware
# (IMAGE_FILE_LARGE_ADDRESS_AWARE, 0x0020, in the file header's
# Characteristics, 22 bytes after the "PE\0\0" signature).
file(READ "${EXE}" lfanew OFFSET 60 LIMIT 4 HEX)
string(SUBSTRING "${lfanew}" 0 2 b0)
string(SUBSTRING "${lfanew}" 2 2 b1)
math(EXPR offset "0x${b1}${b0}")
file(READ "${EXE}" signature OFFSET ${offset} LIMIT 4 HEX)
if(NOT signature STREQUAL "50450000")
  message(FATAL_ERROR "${EXE}: no PE signature at ${offset}")
endif()
math(EXPR offset "${offset} + 22")
file(READ "${EXE}" flags OFFSET ${offset} LIMIT 2 HEX)
string(SUBSTRING "${flags}" 0 2 low)
math(EXPR aware "0x${low} & 0x20")
if(NOT aware)
  message(FATAL_ERROR "${EXE} is not large-address aware (Characteristics ${flags})")
endif()
message(STATUS "${EXE} is large-address aware")
