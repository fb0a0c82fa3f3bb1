# cmake -DHEADER=copyright.in -DLICENSE=LICENSE -DOUT=copyright [-DHAYLOFT_...=...] -P MakeCopyright.cmake
# Debian's copyright file with the full CC BY-SA 4.0 text taken from LICENSE, each line indented
# by one space and empty lines written as " .", as the format asks.
file(READ "${HEADER}" header)
file(READ "${LICENSE}" license)
string(FIND "${license}" "Attribution-ShareAlike 4.0 International\n" start)
if(start LESS 0)
  message(FATAL_ERROR "${LICENSE} holds no CC BY-SA 4.0 text")
endif()
string(SUBSTRING "${license}" ${start} -1 body)
string(STRIP "${body}" body)
string(REPLACE "\n" "\n " body " ${body}")
# Twice, as one pass leaves every second of several empty lines in a row.
string(REGEX REPLACE "\n[ \t]*\n" "\n .\n" body "${body}")
string(REGEX REPLACE "\n[ \t]*\n" "\n .\n" body "${body}")
string(REGEX REPLACE "[ \t]+\n" "\n" body "${body}")
string(CONFIGURE "${header}" header @ONLY)
file(WRITE "${OUT}" "${header}${body}\n")
