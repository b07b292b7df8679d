# The test programs.
#
# yarnelit_add_test(<name> SOURCES <files…> [LIBRARIES <libraries…>]
#                   [DEFINITIONS <NAME=value…>] [INCLUDES <folders…>]
#                   [LABELS <labels…>] [TIMEOUT <s>] [ENVIRONMENT <VAR=value…>]
#                   [WRAPPER <command…>])
# A Qt Test test, linked with the library, the test support and LIBRARIES,
# its sources compiled with DEFINITIONS and INCLUDES, that ctest runs as
# <name> with its own settings folders on the offscreen platform
# (support/isolated.sh).
#
# The tests of one folder that link the same shared libraries are one
# program, tests/<folder>-tests[-<library>…] in the build, whose sources
# compile once with the tests' precompiled header; its main runs the test
# named first on its command line (support/TestPrograms.h), and ctest runs
# `<program> <name>`. `cmake --build <build> --target <name>` builds the
# program that holds the test, and tests/<folder>/<name> in the build is a
# link to it that runs that test alone (`build/tests/core/tst_apiclient
# -functions`). A test whose source has its own main() is a program of its
# own.
#
# yarnelit_test_command(<variable> <name>) gives the command that runs the
# test <name>, for a test of the same program with other arguments or
# another environment: add_test(NAME … COMMAND ${<variable>} <arguments…>).

# The headers that nearly every test reads, all of them Qt's or the standard
# library's, which no change of the project touches: compiled once for every
# test source; after them, the one that makes each test's Qt Test main a
# function of its own (support/TestProgramMain.h).
set(YARNELIT_TEST_HEADERS
    <algorithm> <functional> <memory> <optional>
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QElapsedTimer> <QtCore/QFile> <QtCore/QHash> <QtCore/QJsonArray>
    <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QJsonValue> <QtCore/QList>
    <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer> <QtCore/QProcess>
    <QtCore/QRegularExpression> <QtCore/QSet> <QtCore/QSettings> <QtCore/QString>
    <QtCore/QStringList> <QtCore/QTemporaryDir> <QtCore/QThreadPool> <QtCore/QTimer>
    <QtCore/QUrl> <QtCore/QUrlQuery> <QtCore/QUuid> <QtCore/QVariant>
    <QtGui/QGuiApplication> <QtGui/QImage>
    <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply> <QtNetwork/QTcpServer>
    <QtNetwork/QTcpSocket> <QtNetwork/QSslCertificate> <QtNetwork/QSslConfiguration>
    <QtQml/QJSEngine> <QtQml/QQmlApplicationEngine> <QtQml/QQmlComponent> <QtQml/QQmlEngine>
    <QtQuick/QQuickItem> <QtQuick/QQuickWindow>
    <QtTest/QSignalSpy> <QtTest/QTest>)
set(YARNELIT_TEST_MAIN_HEADER "${CMAKE_CURRENT_SOURCE_DIR}/support/TestProgramMain.h")

# The precompiled header itself, made with the flags of a test that links
# the test support and static libraries only; the test libraries that link
# the test support use it as well.
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/yarnelit_testheaders.cpp"
    CONTENT "// The tests' precompiled header is made with this target's flags.\n")
add_library(yarnelit_testheaders OBJECT "${CMAKE_CURRENT_BINARY_DIR}/yarnelit_testheaders.cpp")
target_link_libraries(yarnelit_testheaders PRIVATE yarnelit_testsupport)
target_compile_options(yarnelit_testheaders PRIVATE ${YARNELIT_WARNINGS})
target_precompile_headers(yarnelit_testheaders PRIVATE ${YARNELIT_TEST_HEADERS}
    "${YARNELIT_TEST_MAIN_HEADER}")
set_target_properties(yarnelit_testheaders PROPERTIES AUTOMOC OFF)
if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    set(YARNELIT_TEST_MAIN_INCLUDE -include "${YARNELIT_TEST_MAIN_HEADER}")
endif()

set(YARNELIT_TESTS_SOURCE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")

function(yarnelit_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT"
        "SOURCES;LIBRARIES;DEFINITIONS;INCLUDES;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
    if(NOT T_SOURCES)
        message(FATAL_ERROR "yarnelit_add_test(${name}): no SOURCES")
    endif()
    # The test class that QTEST_MAIN names, or a main() of its own.
    set(test_class "")
    set(own_main FALSE)
    set(sources "")
    foreach(source IN LISTS T_SOURCES)
        get_filename_component(source "${source}" ABSOLUTE)
        list(APPEND sources "${source}")
        if(source MATCHES "\\.cpp$")
            file(STRINGS "${source}" mains REGEX "^QTEST_(APPLESS_|GUILESS_)?MAIN\\(")
            foreach(line IN LISTS mains)
                string(REGEX REPLACE "^QTEST_[A-Z_]*MAIN\\(([A-Za-z0-9_]+)\\).*$" "\\1" found "${line}")
                list(APPEND test_class "${found}")
            endforeach()
            file(STRINGS "${source}" mains REGEX "^int main\\(")
            if(mains)
                set(own_main TRUE)
            endif()
        endif()
    endforeach()
    list(LENGTH test_class classes)
    if(NOT own_main AND NOT classes EQUAL 1)
        message(FATAL_ERROR "yarnelit_add_test(${name}): its sources hold ${classes} QTEST_MAIN "
            "lines and no main(); a test has exactly one")
    endif()
    set(includes "")
    foreach(folder IN LISTS T_INCLUDES)
        get_filename_component(folder "${folder}" ABSOLUTE)
        list(APPEND includes "${folder}")
    endforeach()

    # `--target <name>` builds the program that holds the test.
    add_custom_target(${name})
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set_target_properties(${name} PROPERTIES
        YARNELIT_TEST_FOLDER "${folder}"
        YARNELIT_TEST_BINARY_DIR "${CMAKE_CURRENT_BINARY_DIR}"
        YARNELIT_TEST_SOURCES "${sources}"
        YARNELIT_TEST_LIBRARIES "${T_LIBRARIES}"
        YARNELIT_TEST_DEFINITIONS "${T_DEFINITIONS}"
        YARNELIT_TEST_INCLUDES "${includes}"
        YARNELIT_TEST_CLASS "${test_class}"
        YARNELIT_TEST_OWN_MAIN "${own_main}")
    set_property(GLOBAL APPEND PROPERTY YARNELIT_TESTS ${name})

    set(program "$<TARGET_FILE:$<TARGET_PROPERTY:${name},YARNELIT_TEST_PROGRAM>>")
    if(own_main)
        add_test(NAME ${name} COMMAND ${YARNELIT_ISOLATED} ${T_WRAPPER} ${program})
    else()
        add_test(NAME ${name} COMMAND ${YARNELIT_ISOLATED} ${T_WRAPPER} ${program} ${name})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    yarnelit_time_limit(${name} ${T_TIMEOUT})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    if(T_ENVIRONMENT)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()

    # The programs are made once every folder has added its tests.
    get_property(scheduled GLOBAL PROPERTY YARNELIT_TEST_PROGRAMS_SCHEDULED)
    if(NOT scheduled)
        set_property(GLOBAL PROPERTY YARNELIT_TEST_PROGRAMS_SCHEDULED TRUE)
        cmake_language(DEFER DIRECTORY "${YARNELIT_TESTS_SOURCE_DIR}"
            CALL yarnelit_make_test_programs)
    endif()
endfunction()

function(yarnelit_test_command variable name)
    set(${variable} ${YARNELIT_ISOLATED}
        "$<TARGET_FILE:$<TARGET_PROPERTY:${name},YARNELIT_TEST_PROGRAM>>" ${name} PARENT_SCOPE)
endfunction()

# The libraries a program shares among its tests: a static library adds to
# a program only what a test of it uses, while a shared one is loaded into
# every test of the program, so tests that differ in their shared libraries
# go to programs apart.
function(yarnelit_shared_libraries out libraries)
    set(shared "")
    foreach(library IN LISTS libraries)
        if(TARGET ${library})
            get_target_property(type ${library} TYPE)
            if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
                continue()
            endif()
        endif()
        list(APPEND shared ${library})
    endforeach()
    set(${out} ${shared} PARENT_SCOPE)
endfunction()

# The program `program` (file `file_name` in tests/ of the build) of the
# tests `ARGN`: their sources, each compiled with its test's definitions and
# folders, and their libraries; each test can be started by its own name in
# its folder of the build, a link to the program that picks the test by the
# name it was started with.
function(yarnelit_add_test_program program file_name)
    set(libraries "")
    set(links "")
    foreach(name IN LISTS ARGN)
        get_target_property(sources ${name} YARNELIT_TEST_SOURCES)
        get_target_property(definitions ${name} YARNELIT_TEST_DEFINITIONS)
        get_target_property(includes ${name} YARNELIT_TEST_INCLUDES)
        get_target_property(more ${name} YARNELIT_TEST_LIBRARIES)
        target_sources(${program} PRIVATE ${sources})
        set_source_files_properties(${sources} TARGET_DIRECTORY ${program} PROPERTIES
            COMPILE_DEFINITIONS "${definitions}" INCLUDE_DIRECTORIES "${includes}")
        list(APPEND libraries ${more})
        set_target_properties(${name} PROPERTIES YARNELIT_TEST_PROGRAM ${program})
        add_dependencies(${name} ${program})

        get_target_property(binary_dir ${name} YARNELIT_TEST_BINARY_DIR)
        file(RELATIVE_PATH target "${binary_dir}" "${CMAKE_CURRENT_BINARY_DIR}/${file_name}")
        list(APPEND links COMMAND ${CMAKE_COMMAND} -E create_symlink "${target}"
            "${binary_dir}/${name}")
    endforeach()
    list(REMOVE_DUPLICATES libraries)
    set_target_properties(${program} PROPERTIES OUTPUT_NAME ${file_name}
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    target_link_libraries(${program} PRIVATE yarnelit_testsupport ${libraries})
    target_compile_options(${program} PRIVATE ${YARNELIT_WARNINGS} ${YARNELIT_TEST_MAIN_INCLUDE})
    add_custom_command(TARGET ${program} POST_BUILD ${links} VERBATIM)
endfunction()

# The project's headers (`#include "…"`) that at least half of `ARGN`, and
# three of them at the least, read; in the form that finds
# them on the include path (<Name.h>).
function(yarnelit_common_headers out)
    set(counted "")
    set(sources ${ARGN})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources total)
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" lines REGEX "^#include \"[^\"]+\\.h\"")
        list(REMOVE_DUPLICATES lines)
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" header "${line}")
            string(MAKE_C_IDENTIFIER "${header}" id)
            if(NOT DEFINED count_${id})
                set(count_${id} 0)
                list(APPEND counted "${header}")
            endif()
            math(EXPR count_${id} "${count_${id}} + 1")
        endforeach()
    endforeach()
    set(common "")
    foreach(header IN LISTS counted)
        string(MAKE_C_IDENTIFIER "${header}" id)
        math(EXPR twice "${count_${id}} * 2")
        if(count_${id} GREATER_EQUAL 3 AND twice GREATER_EQUAL total)
            list(APPEND common "<${header}>")
        endif()
    endforeach()
    set(${out} ${common} PARENT_SCOPE)
endfunction()

function(yarnelit_make_test_programs)
    get_property(tests GLOBAL PROPERTY YARNELIT_TESTS)
    set(programs "")
    foreach(name IN LISTS tests)
        get_target_property(folder ${name} YARNELIT_TEST_FOLDER)
        get_target_property(libraries ${name} YARNELIT_TEST_LIBRARIES)
        get_target_property(sources ${name} YARNELIT_TEST_SOURCES)
        get_target_property(test_class ${name} YARNELIT_TEST_CLASS)
        get_target_property(own_main ${name} YARNELIT_TEST_OWN_MAIN)
        yarnelit_shared_libraries(shared "${libraries}")

        if(own_main)
            qt_add_executable(${name}-program)
            yarnelit_add_test_program(${name}-program ${name} ${name})
            set(program ${name}-program)
        else()
            # The program of this folder and these shared libraries, or
            # another one of them when a test of the same class or source is
            # in it already.
            set(base "${folder}-tests")
            foreach(library IN LISTS shared)
                string(REGEX REPLACE "^.*::" "" short "${library}")
                string(REGEX REPLACE "^yarnelit_" "" short "${short}")
                string(TOLOWER "${short}" short)
                string(REGEX REPLACE "[^a-z0-9]+" "-" short "${short}")
                string(APPEND base "-${short}")
            endforeach()
            set(index 1)
            while(TRUE)
                if(index EQUAL 1)
                    set(program ${base})
                else()
                    set(program ${base}-${index})
                endif()
                if(NOT program IN_LIST programs)
                    list(APPEND programs ${program})
                    set(${program}_TESTS "")
                    set(${program}_CLASSES "")
                    set(${program}_SOURCES "")
                    set(${program}_SHARED "${shared}")
                    break()
                endif()
                set(clash FALSE)
                if(test_class IN_LIST ${program}_CLASSES)
                    set(clash TRUE)
                endif()
                foreach(source IN LISTS sources)
                    if(source IN_LIST ${program}_SOURCES)
                        set(clash TRUE)
                    endif()
                endforeach()
                if(NOT clash)
                    break()
                endif()
                math(EXPR index "${index} + 1")
            endwhile()
            list(APPEND ${program}_TESTS ${name})
            list(APPEND ${program}_CLASSES ${test_class})
            list(APPEND ${program}_SOURCES ${sources})
        endif()
    endforeach()

    foreach(program IN LISTS programs)
        # The program's main: its tests by name.
        set(declarations "")
        set(table "")
        foreach(name IN LISTS ${program}_TESTS)
            get_target_property(test_class ${name} YARNELIT_TEST_CLASS)
            string(APPEND declarations "int yarnelitTestMain_${test_class}(int argc, char **argv);\n")
            string(APPEND table "    { \"${name}\", yarnelitTestMain_${test_class} },\n")
        endforeach()
        set(main "${CMAKE_CURRENT_BINARY_DIR}/${program}_main.cpp")
        file(CONFIGURE OUTPUT "${main}" CONTENT "// The tests of ${program}, each run by its name (TestPrograms.h).
#include \"TestPrograms.h\"

${declarations}
namespace {

const TestPrograms::Test kTests[] = {
${table}};

} // namespace

int main(int argc, char **argv)
{
    return TestPrograms::run(kTests, int(sizeof kTests / sizeof kTests[0]), argc, argv);
}
" @ONLY)
        set_source_files_properties("${main}" PROPERTIES SKIP_AUTOMOC ON SKIP_PRECOMPILE_HEADERS ON)
        qt_add_executable(${program} "${main}")
        yarnelit_add_test_program(${program} ${program} ${${program}_TESTS})
    endforeach()

    # The precompiled header: Qt's headers and, for a program of many tests,
    # those of the project that at least half of its sources read. The
    # shared one of Qt's where that is all and the program's flags are those
    # it was made with (no shared library of its own); else one of the
    # program's own, where it has tests enough to make up for making it.
    foreach(program IN LISTS programs)
        list(LENGTH ${program}_TESTS count)
        set(headers "")
        if(count GREATER_EQUAL 8)
            yarnelit_common_headers(headers ${${program}_SOURCES})
        endif()
        if(NOT ${program}_SHARED AND NOT headers)
            target_precompile_headers(${program} REUSE_FROM yarnelit_testheaders)
        elseif(count GREATER_EQUAL 3)
            target_precompile_headers(${program} PRIVATE ${YARNELIT_TEST_HEADERS} ${headers}
                "${YARNELIT_TEST_MAIN_HEADER}")
        elseif(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
            target_compile_options(${program} PRIVATE -include "${YARNELIT_TEST_MAIN_HEADER}")
        endif()
    endforeach()
endfunction()
