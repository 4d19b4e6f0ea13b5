# The resource script's data sources: plain C++, built once into stochord_resources.
set(STOCHORD_RESOURCE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesAbout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesRhythm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesTrack.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesGrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesSound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogTemplatesTake.cpp)
