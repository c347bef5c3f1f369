# The scene flow between home and rides, over freshly packed bundles and the stand-in's configuration fixtures.
cyclegame_add_test_executable(ui_sceneflow_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SceneFlowHomeSceneTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SceneFlowRideTest.cpp
        ${PROJECT_SOURCE_DIR}/tests/server/ConfigTestSupport.cpp
    LIBS ui_test_support)
target_compile_definitions(ui_sceneflow_tests PRIVATE
    UI_TEST_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/assets"
    UI_SCENE_FLOW_ASSETS_DIR="${CMAKE_CURRENT_LIST_DIR}/sceneflow-assets"
    STANDIN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/standin/fixtures")
