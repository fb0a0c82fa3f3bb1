# The browser build's link: hayloft.js and hayloft.wasm. scripts/web packs the assets into
# hayloft.data on its own (so new art needs no new link) and writes the page around them.
target_link_options(hayloft PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # SDL's audio resumes the browser's sound on the first touch and calls back through dynCall.
  # (from a file: a $ does not survive the build tool's quoting)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','addRunDependency','removeRunDependency','UTF8ToString']"
  -sMAX_WEBGL_VERSION=2)
