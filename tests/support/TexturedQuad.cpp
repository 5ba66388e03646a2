/*
 * Draws one texture onto the unit quad through the default lit program with lighting off, setting
 * every uniform it uses on each Draw.
 */
#include "support/TexturedQuad.h"

#include "render/ShaderFiles.h"

#include <glad/gl.h>

TexturedQuad::TexturedQuad()
    : shader(Corvantis::Graphics::ShaderFiles::DefaultLit.vertex, Corvantis::Graphics::ShaderFiles::DefaultLit.fragment)
{
    quad.SetupMesh();
}

void TexturedQuad::Draw(unsigned int texture, int width, int height, const glm::mat4& model,
                        const glm::mat4& projection)
{
    glViewport(0, 0, width, height);
    shader.Use();
    shader.SetMat4("projection", projection);
    shader.SetMat4("view", glm::mat4(1.0f));
    shader.SetMat4("model", model);
    shader.SetInt("albedoMap", 0);
    shader.SetBool("useLighting", false);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Six indices make the quad's two triangles, and the vertex array is unbound afterwards.
    glBindVertexArray(quad.vao);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}
