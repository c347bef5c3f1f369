# The account store: saved accounts, the signed-in account and its profile records.
target_sources(cyclegame_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AccountManager.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CharacterInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CredentialVault.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoleInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RoleList.cpp
)
