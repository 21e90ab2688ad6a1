# Run as a script (cmake -P) after the web page's program is linked:
# writes the site's service worker, whose version is made from the site's
# files, and veltranox.html, the whole page in one file (styles, scripts and
# the WebAssembly inside), which works opened from disk with no server.
# Takes SITE (the build folder that holds the site), PAGE_SOURCE (the page's
# sources), SINGLE_JS (the program with its WebAssembly inlined) and LICENSE
# (the licence, which the single file carries as a comment).

# Writes only when the text changes, so that nothing after it rebuilds.
function(vx_write path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

set(site_files index.html page.css page.js chart.js keymap.js veltranox.js veltranox.wasm
               manifest.webmanifest)
set(icons icons/veltranox.svg icons/veltranox-192.png icons/veltranox-512.png)

# The service worker.
set(hashes "")
foreach(file IN LISTS site_files icons)
  if(EXISTS "${SITE}/${file}")
    file(SHA256 "${SITE}/${file}" hash)
    string(APPEND hashes "${file} ${hash}\n")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 version)
set(quoted "")
foreach(file IN LISTS site_files)
  list(APPEND quoted "\"${file}\"")
endforeach()
list(JOIN quoted ", " VX_SITE_FILES)
set(VX_SITE_VERSION "${version}")
file(READ "${PAGE_SOURCE}/sw.js.in" worker)
string(CONFIGURE "${worker}" worker @ONLY)
vx_write("${SITE}/sw.js" "${worker}")

# The single-file page, from the served one: the same document with its
# style and scripts inside, and what needs a server (the manifest, the
# preload of the WebAssembly, the icon file) taken out.
file(READ "${PAGE_SOURCE}/index.html" page)
file(READ "${PAGE_SOURCE}/page.css" css)
file(READ "${PAGE_SOURCE}/keymap.js" keymap)
file(READ "${PAGE_SOURCE}/page.js" page_js)
file(READ "${PAGE_SOURCE}/chart.js" chart_js)
file(READ "${SINGLE_JS}" program)
# The page's own scripts and style go in without their comments (whole
# lines of them; the served files keep theirs), a tenth of the page's own
# text, which keeps the one file within its weight of 300 KB.
foreach(script IN ITEMS keymap page_js chart_js)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" ${script} "\n${${script}}")
  string(REGEX REPLACE "^\n" "" ${script} "${${script}}")
endforeach()
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/\n?" "" css "${css}")
foreach(script IN ITEMS keymap page_js chart_js program)
  string(FIND "${${script}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "web_site: ${script} holds \"</script\" and cannot go inside the page")
  endif()
endforeach()

function(vx_replace what with)
  string(FIND "${page}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "web_site: index.html no longer holds ${what}")
  endif()
  string(REPLACE "${what}" "${with}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

vx_replace("<html lang=\"en\">" "<html lang=\"en\" data-single-file>")
# The file goes about on its own, so it carries its licence.
file(READ "${LICENSE}" licence)
string(FIND "${licence}" "--" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "web_site: the licence holds \"--\" and cannot go inside a comment")
endif()
vx_replace("<!doctype html>\n" "<!doctype html>\n<!--\n${licence}-->\n")
vx_replace("<link rel=\"manifest\" href=\"manifest.webmanifest\">\n" "")
vx_replace("<link rel=\"preload\" href=\"veltranox.wasm\" as=\"fetch\" type=\"application/wasm\" crossorigin>\n" "")
set(icon_link "<link rel=\"icon\" href=\"icons/veltranox.svg\" type=\"image/svg+xml\">\n")
if(EXISTS "${SITE}/icons/veltranox.svg")
  # As a data address: the text of the file, with what such an address
  # cannot hold written as escapes.
  file(READ "${SITE}/icons/veltranox.svg" svg)
  string(REGEX REPLACE "[\r\n\t]+" " " svg "${svg}")
  string(REPLACE "%" "%25" svg "${svg}")
  string(REPLACE "#" "%23" svg "${svg}")
  string(REPLACE "\"" "'" svg "${svg}")
  string(REPLACE "<" "%3C" svg "${svg}")
  string(REPLACE ">" "%3E" svg "${svg}")
  vx_replace("${icon_link}" "<link rel=\"icon\" href=\"data:image/svg+xml,${svg}\">\n")
else()
  vx_replace("${icon_link}" "")
endif()
vx_replace("<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${css}</style>")
vx_replace("<script defer src=\"keymap.js\"></script>\n" "")
vx_replace("<script defer src=\"page.js\"></script>\n" "")
vx_replace("<script defer src=\"chart.js\"></script>\n" "")
vx_replace("<script defer src=\"veltranox.js\"></script>\n" "")
vx_replace("</body>"
           "<script>\n${keymap}</script>\n<script>\n${page_js}</script>\n<script>\n${chart_js}</script>\n<script>\n${program}</script>\n</body>")
vx_write("${SITE}/veltranox.html" "${page}")
