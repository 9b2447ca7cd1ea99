/*
 * Draws small scenes through the scene passes in a 64 x 64 GL context and checks the pixel that
 * comes out, the GL state left behind and the names of the visible objects. Stage sets up camera,
 * vertex pool and scene; a test makes groups with quad(), hands them to room() and calls draw(),
 * which returns one pixel near the centre. QueryStage puts two linked rooms, a doorway and two
 * instances in that scene and steps whole query frames. Two tests need no stage: one compares
 * matrices and frustum planes with GLU, the other calls the fog distance check directly.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/glu.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "scene/render_passes.h"
#include "scene/scene_graph.h"
#include "scene/view_matrices.h"
#include "scene/visibility.h"
#include "tests/support/gl_test_context.h"

namespace veldmoor {
namespace {

// Red sits in the top byte and alpha in the lowest, so rgba(204, 51, 0) is 0xCC3300FF. Results are
// compared directly with gl.pixel(), so both must keep this byte order.
std::uint32_t rgba(int r, int g, int b, int a = 255) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) | std::uint32_t(a);
}
int red(std::uint32_t p) { return int(p >> 24); }
int green(std::uint32_t p) { return int((p >> 16) & 0xff); }

// A 1 x 1 texture of one colour.
GLuint solidTexture(int r, int g, int b, int a = 255) {
    // With a single texel, any texture coordinate gives the same colour, which is why quad() can
    // leave u and v unset.
    const std::uint8_t texel[4] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    return name;
}

// The room meshes of a test, drawn with the real passes from a client-memory pool by a
// camera at the origin looking down -z.
struct Stage {
    // Declared first, so the context exists before the other members are built and is destroyed
    // after them.
    test::GlTestContext gl{64, 64};
    VertexPool pool;
    SceneFile scene;
    FakePlatform platform;
    RandomGenerator random{1};
    // Built from pool, random and platform, so it has to stay declared below them: members are
    // initialised in declaration order.
    SceneFrameContext context{pool, random, platform, {}};
    FrameState frame;

    Stage() {
        // Without a context no GL call may be made. The stage stays bare, and the tests place
        // VELDMOOR_REQUIRE_GL right after constructing it.
        if (!gl.ok()) return;
        CameraPath camera;
        camera.forward = Vec3{0, 0, -1};
        camera.up = Vec3{0, 1, 0};
        camera.fovY = 60.0f;
        camera.keyCount = 1;
        scene.cameras.push_back(camera);
        glViewport(0, 0, 64, 64);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Black with full alpha is what a test reads back where nothing was drawn, as for the
        // culled group in the two-sided test.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    // A square facing the camera at depth z (wound clockwise when backwards is set).
    FaceGroup quad(float z, GLuint texture, bool backwards = false) {
        // Half the side. At depth 8000 a 60 degree view shows about 4619 units above the axis in
        // 32 pixels, so the centre of pixel (32, 32), half a pixel off the axis, lies about 72
        // units up and is still covered.
        const float s = 100.0f;
        // Groups of one stage share the pool, so a group is known by the index of its first vertex
        // and must not assume it starts at 0.
        const std::int32_t first = pool.append(6);
        const Vec3 corners[6] = {{-s, -s, z}, {s, -s, z}, {s, s, z}, {-s, -s, z}, {s, s, z}, {-s, s, z}};
        for (int i = 0; i < 6; ++i) {
            // Writing the corners into the slots from last to first reverses the winding of both
            // triangles: corner 0 lands in slot 5, corner 5 in slot 0. Positions stay the same, so
            // only culling can tell the two forms apart.
            Vertex& v = pool.vertices[static_cast<std::size_t>(first + (backwards ? 5 - i : i))];
            v.position = corners[i];
            v.normal = Vec3{0, 0, 1};
        }
        FaceGroup group;
        group.firstVertex = first;
        group.vertexCount = 6;
        group.baseTexture = texture;
        return group;
    }

    // The scene owns the object and visibleObjects holds a plain pointer to it. The object lives
    // on the heap, so the returned reference stays good when later calls make the vectors grow.
    // The order of the calls is the order in visibleObjects, which the blending tests depend on.
    SceneObject& room(std::vector<FaceGroup> groups, bool lightmapped = true) {
        auto object = std::make_unique<SceneObject>();
        object->faceGroups = std::move(groups);
        object->hasLightmap = lightmapped;
        scene.objects.push_back(std::move(object));
        scene.visibleObjects.push_back(scene.objects.back().get());
        return *scene.objects.back();
    }

    // The frame state is set before the objects are drawn. The fog test makes these calls itself
    // because it has to change state between them.
    std::uint32_t draw() {
        setFrameState();
        drawVisibleObjects(scene, frame, context);
        return gl.pixel(32, 32);
    }
};

TEST(SceneViewMatrices, MatchWhatGluBuilds) {
    test::GlTestContext gl(16, 16);
    VELDMOOR_REQUIRE_GL(gl);
    struct Case {
        float fovY, aspect;
        Vec3 eye, centre, up;
    };
    // The second view has an up vector that is not at right angles to its direction (their dot
    // product is 0.22), and the third a direction about 1.22 long. A lookAtMatrix() that skipped
    // straightening or normalising would pass the first case only.
    const Case cases[] = {
        {60.0f, 1.33f, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {30.0f, 1.333f, {120, -40, 75}, {120.6f, -39.2f, 75}, {0.1f, 0.2f, 0.97f}},
        {85.9f, 1.33f, {-3000, 2000, 10}, {-3001, 2000.5f, 9.5f}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Mat4 glProjection, glModelview;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(c.fovY, c.aspect, 0.5, 16000.0);
        glGetFloatv(GL_PROJECTION_MATRIX, glProjection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(c.eye.x, c.eye.y, c.eye.z, c.centre.x, c.centre.y, c.centre.z, c.up.x, c.up.y, c.up.z);
        glGetFloatv(GL_MODELVIEW_MATRIX, glModelview.data());
        const Mat4 projection = perspectiveMatrix(c.fovY, c.aspect, 0.5f, 16000.0f);
        const Mat4 modelview = lookAtMatrix(c.eye, c.centre, c.up);
        for (int i = 0; i < 16; ++i) {
            // The tolerance is absolute for entries up to 1 and relative above that, so large
            // translations are not held to float noise: a modelview entry of 3000 may differ by 3.
            EXPECT_NEAR(projection[i], glProjection[i], 1e-5f * std::max(1.0f, std::abs(glProjection[i]))) << i;
            EXPECT_NEAR(modelview[i], glModelview[i], 1e-3f * std::max(1.0f, std::abs(glModelview[i]))) << i;
        }
        // The GLU matrices of this case are still loaded in GL, and extractFromGl() takes no
        // arguments, so it has to run before anything replaces them.
        Frustum fromGl;
        fromGl.extractFromGl();
        const Frustum ours = frustumFromMatrices(projection, modelview);
        for (int p = 0; p < 6; ++p) {
            EXPECT_NEAR(ours.planes[p].a, fromGl.planes[p].a, 1e-4f) << p;
            // The plane distance d grows with the eye position and the far distance, so it gets a
            // scaled tolerance, while the normal component a stays within 1 and gets a fixed one.
            EXPECT_NEAR(ours.planes[p].d, fromGl.planes[p].d, 1e-2f * std::max(1.0f, std::abs(fromGl.planes[p].d))) << p;
        }
    }
}

bool enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

TEST(SceneRenderPasses, APlainGroupBlendsAboveTheAlphaCutAndKeepsDepthAndCulling) {
    struct Case {
        int alpha;
        std::uint32_t expected;
    };
    // Green wall behind a red group of the given alpha: 0.5 is cut away, 0.8 blends.
    const Case cases[] = {{255, rgba(255, 0, 0)}, {204, rgba(204, 51, 0)}, {128, rgba(0, 255, 0)}};
    // For alpha 204 the weight is 204 / 255 = 0.8: red becomes 0.8 x 255 = 204 and the wall keeps
    // 0.2 x 255 = 51 of its green. Alpha 128 is about 0.502 and still has to be cut, leaving the
    // wall untouched.
    for (const Case& c : cases) {
        Stage stage;
        VELDMOOR_REQUIRE_GL(stage.gl);
        // The wall goes in first because blending mixes with what is already in the colour buffer.
        stage.room({stage.quad(-20, solidTexture(0, 255, 0))});
        stage.room({stage.quad(-10, solidTexture(255, 0, 0, c.alpha))});
        const std::uint32_t p = stage.draw();
        EXPECT_NEAR(red(p), red(c.expected), 2) << c.alpha;
        EXPECT_NEAR(green(p), green(c.expected), 2) << c.alpha;
        EXPECT_TRUE(enabled(GL_CULL_FACE));
        // Starting from false means the check passes only if GL really reports depth writes as on.
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites);
        EXPECT_FALSE(enabled(GL_VERTEX_ARRAY));
    }
}

TEST(SceneRenderPasses, AnAdditiveConeWritesNoDepthAndAddsItsColour) {
    for (const bool opaque : {false, true}) {
        Stage stage;
        VELDMOOR_REQUIRE_GL(stage.gl);
        FaceGroup cone = stage.quad(-5, solidTexture(64, 0, 0));
        cone.additive = true;
        cone.opaqueBase = opaque;  // drawn without the alpha test, still added, never written to depth
        FaceGroup wall = stage.quad(-10, solidTexture(100, 100, 100));
        wall.opaqueBase = opaque;
        stage.room({wall});
        stage.room({cone});
        const std::uint32_t p = stage.draw();
        // 100 from the wall plus 64 from the cone. Green stays at 100 because the cone has none.
        EXPECT_NEAR(red(p), 164, 2) << opaque;
        EXPECT_NEAR(green(p), 100, 2) << opaque;
        EXPECT_TRUE(enabled(GL_ALPHA_TEST)) << opaque;
    }
    {
        // The cone first: the wall behind it still passes the depth test and replaces the glow.
        Stage stage;
        VELDMOOR_REQUIRE_GL(stage.gl);
        FaceGroup cone = stage.quad(-5, solidTexture(64, 0, 0));
        cone.additive = true;
        stage.room({cone});
        stage.room({stage.quad(-10, solidTexture(100, 100, 100))});
        // The cone first adds 64 to black. Had it written depth, the wall at -10 would fail
        // against -5 and the pixel would stay at 64.
        EXPECT_NEAR(red(stage.draw()), 100, 2);
    }
}

TEST(SceneRenderPasses, ATwoSidedGroupIsDrawnFromBehindAndCullingReturns) {
    for (const bool twoSided : {false, true}) {
        Stage stage;
        VELDMOOR_REQUIRE_GL(stage.gl);
        FaceGroup back = stage.quad(-10, solidTexture(0, 0, 255), true);
        back.twoSided = twoSided;
        stage.room({back});
        const std::uint32_t p = stage.draw();
        // The group is wound clockwise, so with culling on only the two-sided one leaves a pixel;
        // the other shows the black background.
        EXPECT_EQ(p, twoSided ? rgba(0, 0, 255) : rgba(0, 0, 0)) << twoSided;
        EXPECT_TRUE(enabled(GL_CULL_FACE));
    }
}

// Two texels side by side: left and right grey levels (nearest filtering).
GLuint twoTexelTexture(int left, int right) {
    const std::uint8_t texels[8] = {std::uint8_t(left),  std::uint8_t(left),  std::uint8_t(left),  255,
                                    std::uint8_t(right), std::uint8_t(right), std::uint8_t(right), 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter expects a second level for a 2 x 1 picture. With only level 0
    // uploaded the texture would be incomplete and would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    return name;
}

// The order shows in the numbers. Glow before lightmap gives (200 + 39) x 128 / 255 = 120.
// Reflection after lightmap gives 100 + 16 = 116, whereas adding it before would give about 108,
// outside the tolerance of 3.
TEST(SceneRenderPasses, ExtraPassesRunIlluminationLightmapReflectionInOrder) {
    struct Case {
        const char* what;
        bool illumination, lightmap, reflection;
        int expected;
    };
    // Base 200 grey; glow 100 adds 100 * 100 / 255; lightmap 128 halves; reflection 64
    // adds 64 * 64 / 255 after the lightmap. Opaque pictures (base x lightmap in one
    // multitexture pass where there is no glow) give the same pixels as blended ones.
    const Case cases[] = {
        {"lightmap darkens the base", false, true, false, 100},
        {"lightmap darkens the glow too", true, true, false, 120},
        {"reflection added after the lightmap", false, true, true, 116},
    };
    for (const Case& c : cases) {
        for (const bool opaque : {false, true}) {
            Stage stage;
            VELDMOOR_REQUIRE_GL(stage.gl);
            // The lightmap is read at its own coordinates (left texel 128), the base at the
            // texture coordinates (right texel 200): swapped sets give other greys.
            FaceGroup group = stage.quad(-10, twoTexelTexture(90, 200));
            for (int i = 0; i < 6; ++i) {
                Vertex& v = stage.pool.vertices[static_cast<std::size_t>(group.firstVertex + i)];
                // 0.75 and 0.25 are the middles of the right and left texels. With the two sets
                // swapped the base would read 90 and the lightmap 250, giving about 88 instead of
                // 100.
                v.u = 0.75f;
                v.lightmapU = 0.25f;
            }
            group.opaqueBase = opaque;
            group.opaqueLightmap = opaque;
            group.hasIllumination = c.illumination;
            // The extra textures are set even when their flag is off, so a pass that ran without
            // its flag would change the grey.
            group.illuminationTexture = solidTexture(100, 100, 100);
            group.hasLightmap = c.lightmap;
            group.lightmapTexture = twoTexelTexture(128, 250);
            group.hasReflection = c.reflection;
            group.reflectionTexture = solidTexture(64, 64, 64);
            stage.room({group});
            EXPECT_NEAR(red(stage.draw()), c.expected, 3) << c.what << (opaque ? ", opaque" : "");
            if (c.reflection) {
                // After a reflection, texturing and S generation are left off on the active unit,
                // so the next textured draw has to enable texturing itself.
                EXPECT_FALSE(enabled(GL_TEXTURE_2D)) << c.what;
                EXPECT_FALSE(enabled(GL_TEXTURE_GEN_S)) << c.what;
            }
            // Repeated passes over the same triangles have equal depth, which GL_LESS rejects. Any
            // other function used for them must be put back before the next group.
            GLint depthFunc = 0;
            glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
            EXPECT_EQ(depthFunc, GL_LESS) << c.what;
            // What follows (the model instances) finds the alpha test on and unit 1 unused.
            EXPECT_TRUE(enabled(GL_ALPHA_TEST)) << c.what;
            // GLEW leaves this function pointer null when multitexturing is not available, so it
            // is tested before the call.
            if (glActiveTextureARB) {
                glActiveTextureARB(GL_TEXTURE1_ARB);
                EXPECT_FALSE(enabled(GL_TEXTURE_2D)) << c.what;
                glActiveTextureARB(GL_TEXTURE0_ARB);
            }
        }
    }
}

TEST(SceneRenderPasses, AnObjectWithoutLightmapTurnsItsLightsOnAndOff) {
    Stage stage;
    VELDMOOR_REQUIRE_GL(stage.gl);
    SceneLight light;
    light.diffuse[0] = 1.0f;
    SceneObject& unlit = stage.room({}, false);
    stage.room({}, false);
    // Two entries fill slots 0 and 1, so GL_LIGHT0 and GL_LIGHT1 must be off again afterwards. The
    // light is a local that outlives the draw.
    unlit.lights = {&light, &light};
    glEnable(GL_LIGHT2);  // a slot the object does not use is left alone
    stage.draw();
    EXPECT_TRUE(enabled(GL_LIGHTING));
    EXPECT_FALSE(enabled(GL_LIGHT0));
    EXPECT_FALSE(enabled(GL_LIGHT1));
    EXPECT_TRUE(enabled(GL_LIGHT2));
    // Objects with no face groups still count as drawn.
    EXPECT_EQ(stage.scene.counters.objectsDrawn, 2);
}

TEST(SceneRenderPasses, OnlyWhatReachesPastTheFogStartIsFogged) {
    // Camera at the origin; fog starts at 2720 and ends at 12600.
    struct Case {
        const char* what;
        SceneObject object;
        bool reaches;
    };
    // Neither instance flag is set, so the object is judged by its bounding box.
    auto mesh = [](Vec3 lo, Vec3 hi) {
        SceneObject o;
        o.boundsMin = lo;
        o.boundsMax = hi;
        return o;
    };
    auto instance = [](Vec3 centre, Vec3 size, bool animated = false) {
        SceneObject o;
        o.isStaticInstance = !animated;
        o.isAnimatedInstance = animated;
        o.center = centre;
        o.size = size;
        return o;
    };
    // The first room's far corner is 1500 away, the second's 2771. The room behind the eye counts
    // too, so distance matters and not direction. The prop at 2500 has a diagonal of 346: half of
    // it would reach only 2673, so the expected reach is more generous than that. An empty model
    // with its huge negative size and an animated instance count as reaching the fog even at 10
    // units.
    const Case cases[] = {
        {"room round the eye", mesh({-1000, -1000, -500}, {1000, 1000, 500}), false},
        // Each axis is near, the far corner is not: sqrt(3) x 1600.
        {"room whose far corner is past the start", mesh({-1600, -1600, -1600}, {1600, 1600, 1600}), true},
        {"room wholly behind the eye, far", mesh({0, 3000, 0}, {10, 3010, 10}), true},
        {"small prop nearby", instance({0, 500, 0}, {100, 100, 100}), false},
        {"prop whose reach crosses the start", instance({0, 2500, 0}, {200, 200, 200}), true},
        {"empty model", instance({0, 10, 0}, {-3999996, -3999996, -3999996}), true},
        {"animated plant next to the eye", instance({0, 10, 0}, {1, 1, 1}, true), true},
    };
    for (const Case& c : cases) EXPECT_EQ(reachesFog(c.object, Vec3{0, 0, 0}), c.reaches) << c.what;
}

TEST(SceneRenderPasses, FogIsOffForNearObjectsAndOnAgainForFarOnes) {
    // A near room first (seen from behind, so it draws no pixel), then a black room far
    // down the view, whose pixel must come out fog grey; with fog off beforehand (the
    // snapshot pass) the far room stays black and fog stays off.
    for (const bool fogBefore : {true, false}) {
        Stage stage;
        VELDMOOR_REQUIRE_GL(stage.gl);
        const GLuint black = solidTexture(0, 0, 0);
        // Its corners are at most 173 units away, so it needs no fog. Its job is to make the pass
        // switch fog off before the far room comes up.
        SceneObject& nearRoom = stage.room({stage.quad(-100, black, true)});
        nearRoom.boundsMin = Vec3{-100, -100, -100};
        nearRoom.boundsMax = Vec3{100, 100, -100};
        SceneObject& farRoom = stage.room({stage.quad(-8000, black)});
        farRoom.boundsMin = Vec3{-100, -100, -8000};
        farRoom.boundsMax = Vec3{100, 100, -8000};
        setFrameState();
        // Switched off between the two calls, because the pass is expected to take the fog state
        // it finds as the one to return to.
        if (!fogBefore) glDisable(GL_FOG);
        drawVisibleObjects(stage.scene, stage.frame, stage.context);
        const std::uint32_t pixel = stage.gl.pixel(32, 32);
        // (12600 - 8000) / 9880 of black, the rest grey 0.8: about 109.
        EXPECT_NEAR(red(pixel), fogBefore ? 109 : 0, 3) << fogBefore;
        EXPECT_EQ(enabled(GL_FOG), fogBefore);
        glDeleteTextures(1, &black);
    }
}

// Occlusion queries: a room holding the camera with a doorway ahead, an instance in
// the room, and an instance whose parent matches nothing.
struct QueryStage : Stage {
    explicit QueryStage(bool doorwayFacesUs) {
        // The base constructor returned early in this case, but the derived one still runs and
        // needs its own check.
        if (!gl.ok()) return;
        scene.visibleObjects.clear();
        auto hall = std::make_unique<SceneObject>();
        hall->name = "hall";
        hall->parentName = "Scene Root";
        hall->isRoom = true;
        hall->boundsMin = Vec3{-500, -500, -500};
        hall->boundsMax = Vec3{500, 500, 500};
        scene.objects.push_back(std::move(hall));
        auto study = std::make_unique<SceneObject>();
        study->name = "study";
        study->parentName = "Scene Root";
        study->isRoom = true;
        // The study begins at z = -500, where the hall ends, and the doorway lies in that shared
        // plane. The camera at the origin is inside the hall.
        study->boundsMin = Vec3{-500, -500, -1500};
        study->boundsMax = Vec3{500, 500, -500};
        scene.objects.push_back(std::move(study));
        // Only the first desk names an existing room as its parent. The second must never show up
        // in the names that frame() returns.
        for (const char* parent : {"hall", "nowhere"}) {
            auto desk = std::make_unique<SceneObject>();
            desk->name = std::string("desk in ") + parent;
            desk->parentName = parent;
            desk->isStaticInstance = true;
            desk->center = Vec3{0, 0, -50};
            desk->size = Vec3{20, 20, 20};
            // The eye is 50 units from the centre and so well inside this radius, which makes the
            // sphere overlap the view.
            desk->radius = 1000.0f;
            scene.objects.push_back(std::move(desk));
        }
        auto doorway = std::make_unique<Portal>();
        doorway->roomName = "hall";
        doorway->targetName = "study";
        doorway->points = {{-50, -50, -500}, {50, -50, -500}, {50, 50, -500}};
        // Seen from the hall, 0, 1, 2 runs counter-clockwise and 0, 2, 1 clockwise. The normal is
        // the same in both cases, so the winding alone decides whether the doorway counts pixels.
        doorway->triangles = {doorwayFacesUs ? std::array<std::int32_t, 3>{0, 1, 2} : std::array<std::int32_t, 3>{0, 2, 1}};
        doorway->pointCount = 3;
        doorway->triangleCount = 1;
        doorway->normal = Vec3{0, 0, 1};
        scene.portals.push_back(std::move(doorway));
        // Rooms, desks and doorway refer to one another by name only, so the scene is linked once
        // they are all in it.
        linkScene(scene, true);
        finishLoading(scene, true, false, pool, random, 0);
    }

    std::vector<std::string> frame() {
        beginFrame(scene);
        applyCamera(scene.cameras[0], scene.frustum);
        // This method hides the base member of the same name, hence the qualified Stage::frame.
        queryPass(scene, Stage::frame, context);
        std::vector<std::string> names;
        for (const SceneObject* object : scene.visibleObjects) names.push_back(object->name);
        return names;
    }
};

using Names = std::vector<std::string>;

TEST(SceneQueryPass, RoomsAndInstancesBehindQueriesAppearFromTheSecondFrame) {
    QueryStage stage(true);
    VELDMOOR_REQUIRE_GL(stage.gl);
    ASSERT_TRUE(GLEW_ARB_occlusion_query);
    // No query has a result yet in the first frame, so only the room holding the camera is listed.
    EXPECT_EQ(stage.frame(), Names{"hall"});
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(stage.frame(), (Names{"hall", "study", "desk in hall"}));
    EXPECT_EQ(stage.frame(), (Names{"hall", "study", "desk in hall"}));
    EXPECT_EQ(stage.gl.pixel(32, 32), rgba(0, 0, 0)) << "the queries leave the picture unchanged";
}

TEST(SceneQueryPass, ADoorwaySeenFromBehindCountsNoPixels) {
    QueryStage stage(false);
    VELDMOOR_REQUIRE_GL(stage.gl);
    ASSERT_TRUE(GLEW_ARB_occlusion_query);
    // Three frames are more than the one that results lag behind, so the study missing from the
    // fourth comes from the winding and not from a late answer.
    for (int i = 0; i < 3; ++i) stage.frame();
    EXPECT_EQ(stage.frame(), (Names{"hall", "desk in hall"}));
}

}  // namespace
}  // namespace veldmoor
