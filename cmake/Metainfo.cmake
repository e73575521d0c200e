# Writes the AppStream metainfo from resources/org.ondrel.Ondrel.metainfo.xml.in.
#   cmake -DMETAINFO_TEMPLATE=... -DMETAINFO_OUTPUT=... -DPROJECT_VERSION=...
#         -DONDREL_RELEASE_DATE=... [-DONDREL_SCREENSHOTS_URL=https://.../] -P Metainfo.cmake
# AppStream takes screenshots only as web addresses. Where the pictures of docs/ are published
# (ONDREL_SCREENSHOTS_URL, the address of the folder that holds docs/'s files) they are listed;
# without one the metainfo has none, rather than an address that leads nowhere.
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()
set(screenshots "")
if(ONDREL_SCREENSHOTS_URL)
    set(base "${ONDREL_SCREENSHOTS_URL}")
    if(NOT base MATCHES "/$")
        string(APPEND base "/")
    endif()
    set(pictures
        "screenshots/main-window.png|The main window on first start|首次启动时的主窗口|default"
        "screenshots/main-window-items.png|A category opened, with its items|打开的栏目及其项目|"
        "english.png|The main window in English|英文界面的主窗口|")
    string(APPEND screenshots "  <screenshots>\n")
    foreach(picture IN LISTS pictures)
        string(REPLACE "|" ";" fields "${picture}")
        list(GET fields 0 file)
        list(GET fields 1 caption)
        list(GET fields 2 caption_zh)
        list(LENGTH fields count)
        set(type "")
        if(count GREATER 3)
            list(GET fields 3 type)
        endif()
        if(type)
            string(APPEND screenshots "    <screenshot type=\"${type}\">\n")
        else()
            string(APPEND screenshots "    <screenshot>\n")
        endif()
        string(APPEND screenshots "      <caption>${caption}</caption>\n"
            "      <caption xml:lang=\"zh_CN\">${caption_zh}</caption>\n"
            "      <image>${base}${file}</image>\n    </screenshot>\n")
    endforeach()
    string(APPEND screenshots "  </screenshots>\n")
endif()
set(ONDREL_METAINFO_SCREENSHOTS "${screenshots}")
configure_file("${METAINFO_TEMPLATE}" "${METAINFO_OUTPUT}" @ONLY)
