# Writes page_assets.cpp from the page's files, each as an array of bytes.
# Run at build time: cmake -DPAGE_DIR=... -DTEMPLATE=... -DOUTPUT=... -P page_assets.cmake
foreach(pair "INDEX_HTML;index.html" "APP_JS;app.js" "APP_CSS;app.css" "FAVICON_SVG;favicon.svg")
  list(GET pair 0 variable)
  list(GET pair 1 file)
  file(READ ${PAGE_DIR}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ${variable} "${hex}")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
# Only a changed file is rewritten, so that an unchanged page compiles nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
