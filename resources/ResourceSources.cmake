# The resource script's data sources: plain C++, built into stochord_gui and into their own tests.
set(STOCHORD_RESOURCE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesAbout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesRhythm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesTrack.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesGrid.cpp)
